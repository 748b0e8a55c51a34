#pragma once
// The program's one loop. It sleeps in epoll_wait with no timeout on:
//   - a realtime timer set, as an absolute time, to the next alarm (or the
//     next local midnight, when the days held move on), cancelled by the
//     kernel when the clock is set or the machine resumes, so that a change
//     of the clock is seen at once;
//   - an inotify watch on the reminder file's directory (an append, a
//     rename over it, an editor's save, a deletion all show there, also for
//     a file not yet there) and on the system's zone file;
//   - a signal descriptor: SIGTERM and SIGINT end the loop, SIGHUP reads
//     the file again, SIGCHLD collects --exec programs;
//   - the session bus's socket, and a monotonic timer for an --exec
//     program's time limit, while there are such.
// Nothing wakes it otherwise: no polling.

#include <filesystem>
#include <string>

#include "alarm/AlarmDelivery.h"
#include "alarm/AlarmSchedule.h"

namespace bn {

struct AlarmSettings {
  std::filesystem::path file;
  AlarmOptions options;
  DeliverySettings delivery;
};

// Runs until SIGTERM or SIGINT (status 0); a file that may never be read
// (a FIFO, a device) or a directory that cannot be watched ends it with
// status 1.
int RunAlarmLoop(const AlarmSettings& settings);

}  // namespace bn
