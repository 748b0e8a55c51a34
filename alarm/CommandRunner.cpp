/*
 * Runs a program for each alarm in the background and keeps track of it until it has ended. Start
 * spawns the child and records its process id and deadline in running_. StopOverdue kills a child
 * past its deadline but leaves its record, and Reap removes the record once the system hands over
 * the exit status. A caller therefore sleeps until NextDeadline, calls StopOverdue, and still
 * needs Reap afterwards. Failures are told through report_ alone, since no method returns one.
 */
#include "alarm/CommandRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <utility>

extern char** environ;

namespace bn {
namespace {

constexpr const char* kNullDevice = "/dev/null";
// Signals the alarm loop takes through its signal descriptor; the program
// started gets them back in their default state and unblocked.
constexpr int kLoopSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGCHLD, SIGPIPE};

// Copies the inherited environment without any earlier values of the two variables, so that the
// child finds one of each. The prefixes include the "=", so a longer name such as BELLNOTES_TEXT2
// is kept.
std::vector<std::string> EnvironmentWith(std::string_view timeText, std::string_view text) {
  std::vector<std::string> environment;
  const std::string timePrefix = std::string(kTimeVariable) + "=";
  const std::string textPrefix = std::string(kTextVariable) + "=";
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view variable = *entry;
    if (variable.starts_with(timePrefix) || variable.starts_with(textPrefix)) continue;
    environment.emplace_back(variable);
  }
  environment.push_back(timePrefix + std::string(timeText));
  environment.push_back(textPrefix + std::string(text));
  return environment;
}

// The pointers lead into the given strings and end with the null that argv and envp need. They
// hold only while the vector lives and is not changed.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A limit of 30000 ms reads "30 seconds"; 1500 ms is no whole second and reads "1500 ms".
std::string LimitText(std::chrono::milliseconds limit) {
  if (limit.count() % 1000 != 0) return std::to_string(limit.count()) + " ms";
  return std::to_string(limit.count() / 1000) + " seconds";
}

}  // namespace

std::chrono::nanoseconds MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

CommandRunner::CommandRunner(std::string program, Report report,
                             std::chrono::milliseconds timeLimit)
    : program_(std::move(program)), report_(std::move(report)), timeLimit_(timeLimit) {}

void CommandRunner::Start(std::string_view timeText, std::string_view text) {
  std::vector<std::string> arguments = {program_, std::string(timeText), std::string(text)};
  std::vector<std::string> environment = EnvironmentWith(timeText, text);
  std::vector<char*> argv = Pointers(arguments), envp = Pointers(environment);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is empty for the child, so it can neither wait for input nor take any meant for
  // this program.
  posix_spawn_file_actions_addopen(&actions, 0, kNullDevice, O_RDONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (const int signal : kLoopSignals) sigaddset(&defaults, signal);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Its own process group, so that stopping it stops what it started too.
  posix_spawnattr_setpgroup(&attributes, 0);
  // An attribute set above takes effect only when its flag is given here.
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  pid_t pid = 0;
  // The error number is the return value, not errno. A program name without a slash is looked up
  // in PATH.
  const int failed =
      posix_spawnp(&pid, program_.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    report_("cannot run " + program_ + ": " + std::strerror(failed));
    return;
  }
  running_.push_back({pid, MonotonicNow() + timeLimit_, false});
}

void CommandRunner::Reap() {
  // Several SIGCHLD signals can merge into one, so each recorded child is asked about, without
  // waiting for those still running.
  std::erase_if(running_, [this](const Running& child) {
    int status = 0;
    if (waitpid(child.pid, &status, WNOHANG) != child.pid) return false;
    // Tested first, because a child killed by StopOverdue would otherwise be reported as ended by
    // signal 9.
    if (child.stopped) {
      report_(program_ + " did not end within " + LimitText(timeLimit_) + " and was stopped");
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      report_(program_ + " failed with exit status " + std::to_string(WEXITSTATUS(status)));
    } else if (WIFSIGNALED(status)) {
      report_(program_ + " was ended by signal " + std::to_string(WTERMSIG(status)));
    }
    return true;
  });
}

std::optional<std::chrono::nanoseconds> CommandRunner::NextDeadline() const {
  std::optional<std::chrono::nanoseconds> next;
  for (const Running& child : running_) {
    // A stopped child keeps its past deadline until it is reaped; counting it would wake the
    // caller at once, again and again.
    if (!child.stopped && (!next || child.deadline < *next)) next = child.deadline;
  }
  return next;
}

void CommandRunner::StopOverdue() {
  const std::chrono::nanoseconds now = MonotonicNow();
  for (Running& child : running_) {
    if (child.stopped || child.deadline > now) continue;
    // The negative number addresses the process group, whose id is the child's own pid because
    // Start set the group to 0.
    kill(-child.pid, SIGKILL);
    child.stopped = true;
  }
}

}  // namespace bn
