#pragma once
// The reminders due on a few days, from the due engine: the same days and
// lines as bellnotes-due gives for them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "alarm/AlarmSchedule.h"
#include "due/DuePeriodScan.h"
#include "platform/os/Files.h"

namespace bn {

// The reminders point into `scan`.
std::vector<DayReminders> DueDays(const DuePeriodScan& scan, JulianDay first, std::int32_t count);

// Reads `file` under the shared lock, keeping only the lines due on one of
// the days, and schedules their alarms; nothing, with `error` set, when it
// cannot be read.
std::optional<std::vector<Alarm>> TryScheduleFile(const std::filesystem::path& file,
                                                  JulianDay first, std::int32_t count,
                                                  const AlarmOptions& options,
                                                  const TimeZoneRules& zone, FileError& error);

}  // namespace bn
