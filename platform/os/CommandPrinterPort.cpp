#include "platform/os/CommandPrinterPort.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "platform/os/Fatal.h"

extern char** environ;

namespace bn {
namespace {

constexpr const char* kShell = "/bin/sh";
constexpr std::string_view kOpening = "opening ";
constexpr std::string_view kWriting = "writing to ";
// A printout larger than this is not held whole: the command starts and
// takes it as it comes.
constexpr std::size_t kGatherLimit = std::size_t{1} << 20;
// While the wait is shown, how often the keys are looked at.
constexpr int kKeyPollMs = 50;
// How long an ended command has to go before it is killed.
constexpr int kEndGraceMs = 1000;

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Sleeps until `fd` is ready for `events` or `ms` pass (-1: no limit);
// without a descriptor (an old kernel gives no pidfd) a short sleep stands in.
void SleepOn(int fd, short events, int ms) {
  if (fd >= 0) {
    pollfd ready{fd, events, 0};
    ::poll(&ready, 1, ms);
    return;
  }
  const int step = ms < 0 || ms > kKeyPollMs ? kKeyPollMs : ms;
  const timespec pause{0, step * 1000000L};
  ::nanosleep(&pause, nullptr);
}

// One wait for the command (to take more of its input, or to end): shown
// once it has lasted `slowAfter`, and from then on the user may give up.
class CommandWait {
 public:
  CommandWait(PrintWait* wait, std::chrono::milliseconds slowAfter)
      : wait_(wait), slowAt_(Clock::now() + slowAfter) {}
  ~CommandWait() {
    if (shown_) wait_->End();
  }
  CommandWait(const CommandWait&) = delete;
  CommandWait& operator=(const CommandWait&) = delete;

  // Sleeps a while on `fd`; false when the user gave up instead.
  bool Sleep(int fd, short events) {
    if (wait_ != nullptr && !shown_ && Clock::now() >= slowAt_) {
      wait_->Begin();
      shown_ = true;
    }
    if (shown_ && wait_->GiveUp()) return false;
    SleepOn(fd, events, wait_ == nullptr ? -1 : shown_ ? kKeyPollMs : MillisecondsLeft(slowAt_));
    return true;
  }

 private:
  PrintWait* wait_;
  Clock::time_point slowAt_;
  bool shown_ = false;
};

// The end of what a failed command said: its last words are the ones that
// tell what went wrong, and the fatal message has little room.
constexpr std::size_t kOutputShown = 480;

bool IsBlank(std::string_view s) {
  return s.find_first_not_of(" \t") == std::string_view::npos;
}

// A write into a pipe whose reader is gone must fail with EPIPE, not end the
// program with SIGPIPE: the signal is held while writing and a pending one
// taken back.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SigpipeHeld() {
    if (!wasPending_) {
      const timespec none{};
      while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }

 private:
  sigset_t pipe_, old_;
  bool wasPending_ = false;
};

}  // namespace

CommandPrinterPort::CommandPrinterPort(std::string command, std::string name)
    : command_(std::move(command)), name_(std::move(name)) {
  place_ = std::string(kWriting) + name_;
  std::string opening = std::string(kOpening) + name_;
  if (IsBlank(command_)) FatalIoError(ioerr::kFileNotFound, opening);
  if (::access(kShell, X_OK) != 0) FatalErrno(errno, false, opening);
}

CommandPrinterPort::~CommandPrinterPort() {
  if (!gathered_.empty()) Send(false);
  if (child_ > 0) Finish(false);
}

void CommandPrinterPort::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  gathered_.append(bytes);
  if (gathered_.size() >= kGatherLimit) Send(true);
  // A write outside any printout is a printout of its own.
  if (depth_ == 0) EndPrintout();
}

void CommandPrinterPort::EndPrintout() {
  if (depth_ > 0) --depth_;
  if (depth_ > 0) return;
  if (!gathered_.empty()) Send(true);
  if (child_ > 0) Finish(true);
}

void CommandPrinterPort::Send(bool check) {
  if (child_ < 0) Start();
  std::string_view bytes = gathered_;
  {
    const SigpipeHeld held;
    CommandWait waiting(wait_, slowAfter_);
    while (!bytes.empty() && !inputClosed_) {
      const ssize_t n = ::write(input_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) {
        // A command that takes no more and does not end holds the printout.
        if (!waiting.Sleep(input_, POLLOUT)) break;
        continue;
      }
      if (n < 0 && errno == EPIPE) {
        // It ended or closed its input: its exit status tells whether that
        // was a failure.
        inputClosed_ = true;
        break;
      }
      if (n <= 0) FatalErrno(n == 0 ? ENOSPC : errno, true, place_);
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  gathered_.clear();
  if (!bytes.empty() && !inputClosed_) GiveUp(check);
}

void CommandPrinterPort::Start() {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) FatalErrno(errno, true, place_);
  output_ = ::memfd_create("bellnotes-print-command", MFD_CLOEXEC);
  if (output_ < 0) FatalErrno(errno, true, place_);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output_, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output_, STDERR_FILENO);
  // Its own process group, so that keys typed at the terminal (Ctrl-C,
  // Ctrl-Z) do not signal it; every signal as a fresh program has it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  char shellName[] = "sh";
  char option[] = "-c";
  char* argv[] = {shellName, option, command_.data(), nullptr};
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, kShell, &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(pipeFds[0]);
  input_ = pipeFds[1];
  if (error != 0) FatalErrno(error, true, place_);
  // Writes that would wait come back, so that the wait can be shown.
  const int flags = ::fcntl(input_, F_GETFL);
  if (flags < 0 || ::fcntl(input_, F_SETFL, flags | O_NONBLOCK) < 0) {
    FatalErrno(errno, true, place_);
  }
  child_ = pid;
  inputClosed_ = false;
}

void CommandPrinterPort::Finish(bool check) {
  ::close(input_);
  input_ = -1;
  int status = 0;
  const bool ended = WaitForEnd(status);
  child_ = -1;
  const bool succeeded = ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (check && !succeeded) FailWithOutput();
  ::close(output_);
  output_ = -1;
}

// A print server that hangs would hold the program with no word and no way
// out: past slowAfter_ the wait is shown, and the user may end it.
bool CommandPrinterPort::WaitForEnd(int& status) {
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child_, 0));
  bool ended = false;
  {
    CommandWait waiting(wait_, slowAfter_);
    for (;;) {
      const pid_t waited = ::waitpid(child_, &status, WNOHANG);
      if (waited == child_) {
        ended = true;
        break;
      }
      if (waited < 0 && errno != EINTR) break;
      if (!waiting.Sleep(pidfd, POLLIN)) {
        EndCommand(status);
        break;
      }
    }
  }
  if (pidfd >= 0) ::close(pidfd);
  return ended;
}

// The user gave up while the command would take no more input: it is ended,
// and that counts as a failure when `check` says so.
void CommandPrinterPort::GiveUp(bool check) {
  int status = 0;
  EndCommand(status);
  ::close(input_);
  input_ = -1;
  child_ = -1;
  if (check) FailWithOutput();
  ::close(output_);
  output_ = -1;
}

// The command and whatever it started (its own process group): asked to
// end, then killed if it will not.
void CommandPrinterPort::EndCommand(int& status) {
  ::kill(-child_, SIGTERM);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kEndGraceMs);
  while (::waitpid(child_, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      ::kill(-child_, SIGKILL);
      while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
      }
      return;
    }
    SleepOn(-1, 0, kKeyPollMs / 5);
  }
}

void CommandPrinterPort::FailWithOutput() {
  std::string said;
  const off_t size = ::lseek(output_, 0, SEEK_END);
  if (size > 0) {
    const off_t from = size > static_cast<off_t>(kOutputShown) ? size - kOutputShown : 0;
    said.resize(static_cast<std::size_t>(size - from));
    const ssize_t n = ::pread(output_, said.data(), said.size(), from);
    said.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    if (!said.empty() && said.back() != '\n') said += '\n';
  }
  // Kept for the fatal path, which shows it after restoring the terminal.
  static std::string shown;
  shown = std::move(said);
  FatalIoErrorWithOutput(ioerr::kDiskWriteError, place_, shown);
}

}  // namespace bn
