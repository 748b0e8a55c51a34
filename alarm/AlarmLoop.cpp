#include "alarm/AlarmLoop.h"

#include <malloc.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "alarm/AlarmDays.h"
#include "alarm/LocalTime.h"
#include "cli/CommandText.h"
#include "platform/os/Fatal.h"
#include "platform/os/Files.h"

namespace bn {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kProgramPrefix = "bellnotes-alarm: ";
constexpr const char* kZoneDirectory = "/etc";
constexpr std::string_view kZoneFile = "localtime";
constexpr int kSuccess = 0;
// As bellnotes-due: a file it cannot use, or a wait it cannot set up.
constexpr int kFailureStatus = 1;
constexpr std::uint32_t kFileEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB;
constexpr std::uint32_t kZoneEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE;
constexpr std::size_t kEventBufferSize = 64 * 1024;
constexpr int kMostEvents = 8;
// The alarms held at once; past the last of them the file is read again.
// A day of many thousand reminders then costs a reading every thousand
// alarms, not its whole schedule in memory while the program waits.
constexpr std::size_t kMostHeld = 1024;

// Which descriptor woke the loop.
enum Source : std::uint64_t { kAlarmTimer, kFileWatch, kSignals, kBus, kCommandTimer };

Instant RealNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

void Say(std::string_view message) {
  WriteOut(STDERR_FILENO, std::string(kProgramPrefix) + std::string(message) + "\n");
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

class AlarmLoop {
 public:
  explicit AlarmLoop(const AlarmSettings& settings)
      : settings_(settings),
        startedAt_(RealNow()),
        book_(startedAt_, settings.options),
        runner_(settings.delivery.execProgram, Say),
        delivery_(settings.delivery, bus_,
                  settings.delivery.execProgram.empty() ? nullptr : &runner_) {}

  int Run();

 private:
  bool Open(int& status);
  bool Watch(const epoll_event& event, int& status);
  // False when the file may never be read; `status` then says why.
  bool ReadFile(Instant now, int& status);
  void TakeDue(Instant now);
  void ArmAlarmTimer(Instant now);
  void ArmCommandTimer();
  void FollowBus();
  bool FileEventsArrived();
  // False when the loop is to end.
  bool SignalsArrived();

  AlarmSettings settings_;
  SystemTimeZone zone_;
  Instant startedAt_;
  AlarmBook book_;
  NotificationBus bus_;
  CommandRunner runner_;
  AlarmDelivery delivery_;

  Descriptor epoll_, alarmTimer_, commandTimer_, watch_, signals_;
  int fileWatch_ = -1, zoneWatch_ = -1, busFd_ = -1;
  std::string fileName_;

  JulianDay heldToday_ = 0;  // the day the schedule was made for; 0 before the first
  Instant dayEnds_ = 0;
  Instant readAgainAt_ = 0;  // the next local midnight, or where the held alarms end
  std::string lastProblem_;
  bool readAgain_ = true;
  bool clockChanged_ = false;
};

bool AlarmLoop::Open(int& status) {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&signals, signal);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  // A closed standard output (the reader went away) is an error of a write,
  // not the end of the program.
  ::signal(SIGPIPE, SIG_IGN);

  epoll_.Reset(epoll_create1(EPOLL_CLOEXEC));
  alarmTimer_.Reset(timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK));
  commandTimer_.Reset(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK));
  watch_.Reset(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
  signals_.Reset(signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK));
  for (const int fd :
       {epoll_.get(), alarmTimer_.get(), commandTimer_.get(), watch_.get(), signals_.get()}) {
    if (fd < 0) {
      Say(std::string("cannot set up the wait: ") + std::strerror(errno));
      status = kFailureStatus;
      return false;
    }
  }

  const fs::path directory =
      settings_.file.has_parent_path() ? settings_.file.parent_path() : fs::path(".");
  fileName_ = settings_.file.filename().string();
  fileWatch_ = inotify_add_watch(watch_.get(), directory.c_str(), kFileEvents);
  if (fileWatch_ < 0) {
    Say("cannot watch " + directory.string() + ": " + std::strerror(errno));
    status = kFailureStatus;
    return false;
  }
  // A new zone may come without a change of the clock; where the zone file
  // cannot be watched, the clock's own changes are still seen.
  zoneWatch_ = inotify_add_watch(watch_.get(), kZoneDirectory, kZoneEvents);

  for (const auto& [fd, source] : {std::pair{alarmTimer_.get(), kAlarmTimer},
                                   {watch_.get(), kFileWatch},
                                   {signals_.get(), kSignals},
                                   {commandTimer_.get(), kCommandTimer}}) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = source;
    epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, fd, &event);
  }
  return true;
}

bool AlarmLoop::ReadFile(Instant now, int& status) {
  const AlarmOptions& options = settings_.options;
  Instant furthest = 0;
  for (const Instant ahead : options.warningsAhead) furthest = std::max(furthest, ahead);
  heldToday_ = WallTimeAt(now, zone_).day;
  dayEnds_ = StartOfNextDay(now, zone_);
  // Only the days whose alarms can go out before the next local midnight:
  // back as far as a missed alarm may be, ahead as far as a warning reaches.
  const JulianDay first = WallTimeAt(now - options.lateLimit, zone_).day;
  const JulianDay last = WallTimeAt(dayEnds_ - 1 + furthest, zone_).day;
  FileError error;
  std::optional<std::vector<Alarm>> alarms;
  try {
    alarms = TryScheduleFile(settings_.file, first, last - first + 1, options, zone_, error);
  } catch (const std::bad_alloc&) {
    // What a file too large for memory is told, as the other readers tell it;
    // the program waits for the file to change, as for any it cannot read.
    error.code = ioerr::kDiskReadError;
    error.reason = std::strerror(EFBIG);
  }
  book_.ForgetBefore(first);
  if (!alarms) {
    if (error.reason == kNotRegularFile) {
      Say("refusing " + settings_.file.string() +
          ": not a regular file (a FIFO or a device is never read)");
      status = kFailureStatus;
      return false;
    }
    const std::string problem = error.code == ioerr::kFileNotFound
                                    ? "waiting for " + settings_.file.string() + " to appear"
                                    : "cannot read " + settings_.file.string() + ": " +
                                          error.reason + "; waiting for it to change";
    if (problem != lastProblem_) Say(problem);
    lastProblem_ = problem;
    book_.Replace({});
    readAgainAt_ = dayEnds_;
    return true;
  }
  lastProblem_.clear();
  book_.Replace(std::move(*alarms), kMostHeld);
  readAgainAt_ = std::min(dayEnds_, book_.HeldUntil().value_or(dayEnds_));
  // What the reading took is free again; handed back, the program waits in
  // little more than its schedule.
  malloc_trim(0);
  return true;
}

void AlarmLoop::TakeDue(Instant now) {
  const std::vector<DueAlarm> due = book_.TakeDue(now, WallTimeAt(now, zone_).day);
  if (due.empty()) return;
  for (const AlarmNotice& notice : ComposeNotices(due)) delivery_.Deliver(notice);
  FollowBus();
  ArmCommandTimer();
}

void AlarmLoop::ArmAlarmTimer(Instant now) {
  std::optional<Instant> next = book_.NextAlarm();
  Instant at = next ? std::min(*next, readAgainAt_) : readAgainAt_;
  // The next local midnight has passed unseen (a clock set forward is
  // reported by the cancel, so this is only a guard): wake at once.
  at = std::max(at, now);
  itimerspec when{};
  when.it_value.tv_sec = static_cast<time_t>(at);
  timerfd_settime(alarmTimer_.get(), TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr);
}

void AlarmLoop::ArmCommandTimer() {
  itimerspec when{};
  if (const std::optional<std::chrono::nanoseconds> deadline = runner_.NextDeadline()) {
    const auto count = std::max<std::int64_t>(deadline->count(), 1);
    when.it_value.tv_sec = static_cast<time_t>(count / 1'000'000'000);
    when.it_value.tv_nsec = static_cast<long>(count % 1'000'000'000);
  }
  timerfd_settime(commandTimer_.get(), TFD_TIMER_ABSTIME, &when, nullptr);
}

void AlarmLoop::FollowBus() {
  const int fd = bus_.Descriptor();
  if (fd == busFd_) return;
  if (busFd_ >= 0) epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, busFd_, nullptr);
  busFd_ = fd;
  if (fd < 0) return;
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u64 = kBus;
  epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, fd, &event);
}

bool AlarmLoop::FileEventsArrived() {
  alignas(inotify_event) char buffer[kEventBufferSize];
  bool ours = false;
  ssize_t size = 0;
  while ((size = read(watch_.get(), buffer, sizeof buffer)) > 0) {
    for (char* at = buffer; at < buffer + size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      const std::string_view name = event->len > 0 ? std::string_view(event->name) : "";
      if (event->wd == fileWatch_ && name == fileName_) ours = true;
      if (event->wd == zoneWatch_ && name == kZoneFile) {
        ours = true;
        clockChanged_ = true;
      }
      at += sizeof(inotify_event) + event->len;
    }
  }
  return ours;
}

bool AlarmLoop::SignalsArrived() {
  signalfd_siginfo info{};
  bool goOn = true;
  while (read(signals_.get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    switch (info.ssi_signo) {
      case SIGTERM:
      case SIGINT:
        goOn = false;
        break;
      case SIGHUP:
        readAgain_ = true;
        break;
      case SIGCHLD:
        runner_.Reap();
        ArmCommandTimer();
        break;
    }
  }
  return goOn;
}

int AlarmLoop::Run() {
  int status = kSuccess;
  if (!Open(status)) return status;
  std::array<epoll_event, kMostEvents> events{};
  while (true) {
    const Instant now = RealNow();
    if (clockChanged_) SystemTimeZone::Reload();
    const bool newDay = heldToday_ != WallTimeAt(now, zone_).day || now >= readAgainAt_;
    // What the old schedule holds for now goes out before the file is read
    // again, so that a line added for a past time counts as past.
    TakeDue(now);
    if (readAgain_ || clockChanged_ || newDay) {
      if (!ReadFile(now, status)) return status;
      TakeDue(now);
      readAgain_ = clockChanged_ = false;
    }
    ArmAlarmTimer(now);
    const int ready = epoll_wait(epoll_.get(), events.data(), kMostEvents, -1);
    if (ready < 0 && errno != EINTR) {
      Say(std::string("waiting failed: ") + std::strerror(errno));
      return kFailureStatus;
    }
    for (int i = 0; i < ready; ++i) {
      switch (events[i].data.u64) {
        case kAlarmTimer: {
          std::uint64_t expirations = 0;
          if (read(alarmTimer_.get(), &expirations, sizeof expirations) < 0 && errno == ECANCELED) {
            clockChanged_ = true;
          }
          break;
        }
        case kFileWatch:
          if (FileEventsArrived()) readAgain_ = true;
          break;
        case kSignals:
          if (!SignalsArrived()) return kSuccess;
          break;
        case kBus:
          bus_.Process();
          FollowBus();
          break;
        case kCommandTimer: {
          std::uint64_t expirations = 0;
          if (read(commandTimer_.get(), &expirations, sizeof expirations) >= 0) {
            runner_.StopOverdue();
          }
          break;
        }
      }
    }
  }
}

}  // namespace

int RunAlarmLoop(const AlarmSettings& settings) {
  AlarmLoop loop(settings);
  return loop.Run();
}

}  // namespace bn
