#pragma once
// --exec: a program run for each alarm, with the alarm's time and text as
// its two arguments and in BELLNOTES_TIME and BELLNOTES_TEXT. It is started
// directly, never through a shell, so no text of a reminder can become part
// of a command. The alarm loop does not wait for it: one that fails is
// reported on standard error, one that runs too long is stopped, and the
// next alarm goes out regardless.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bn {

inline constexpr std::chrono::seconds kCommandTimeLimit{30};
inline constexpr const char* kTimeVariable = "BELLNOTES_TIME";
inline constexpr const char* kTextVariable = "BELLNOTES_TEXT";

class CommandRunner {
 public:
  using Report = std::function<void(std::string_view message)>;

  // `report` receives one line (without its end) for each failure.
  CommandRunner(std::string program, Report report,
                std::chrono::milliseconds timeLimit = kCommandTimeLimit);

  void Start(std::string_view timeText, std::string_view text);
  // Collects the programs that have ended (call on SIGCHLD) and reports
  // those that failed.
  void Reap();
  // When the oldest running program is due to be stopped, on CLOCK_MONOTONIC.
  std::optional<std::chrono::nanoseconds> NextDeadline() const;
  // Stops every program past its time, with all it started.
  void StopOverdue();
  bool Idle() const { return running_.empty(); }

 private:
  struct Running {
    pid_t pid;
    std::chrono::nanoseconds deadline;
    bool stopped;
  };

  std::string program_;
  Report report_;
  std::chrono::milliseconds timeLimit_;
  std::vector<Running> running_;
};

// Monotonic time now, as the deadlines count it.
std::chrono::nanoseconds MonotonicNow();

}  // namespace bn
