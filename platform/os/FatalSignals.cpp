#include "platform/os/FatalSignals.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>

#include "platform/os/InFlightFiles.h"

namespace bn {
namespace {

constexpr std::array<int, 4> kEndingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
// Raised by the kernel at the faulting instruction, or by abort().
constexpr std::array<int, 5> kBugSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::array<int, 2> kIgnoredSignals = {SIGXFSZ, SIGPIPE};

constexpr std::size_t kHandled = kEndingSignals.size() + kBugSignals.size();

// The handler's own stack, for a fault that comes from running out of stack.
constexpr std::size_t kAltStackSize = 64 * 1024;
alignas(16) char gAltStack[kAltStackSize];

std::atomic<SignalCleanup> gCleanup{nullptr};
std::array<int, kHandled> gSignals{};
std::array<struct sigaction, kHandled> gPrevious{};
bool gInstalled = false;

sigset_t EndingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  return set;
}

bool IsBugSignal(int sig) {
  for (int s : kBugSignals) {
    if (s == sig) return true;
  }
  return false;
}

extern "C" void OnFatalSignal(int sig, siginfo_t* info, void*) {
  const int savedErrno = errno;
  if (SignalCleanup cleanup = gCleanup.exchange(nullptr)) cleanup();
  RemoveInFlightFiles();
  // What was there before takes the signal: the default action, or the
  // handler of a sanitizer, which then reports the fault as its own.
  for (std::size_t i = 0; i < kHandled; ++i) {
    if (gSignals[i] == sig) sigaction(sig, &gPrevious[i], nullptr);
  }
  // A fault of the kernel's comes again when the instruction is retried on
  // return; a signal that was sent is sent again, and taken on return, when
  // this handler no longer holds it back.
  const bool fault = IsBugSignal(sig) && sig != SIGABRT && info != nullptr && info->si_code > 0;
  if (!fault) raise(sig);
  errno = savedErrno;
}

// Only where no one (a sanitizer) has set one up already.
void UseAltStack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
  stack_t own{};
  own.ss_sp = gAltStack;
  own.ss_size = sizeof gAltStack;
  sigaltstack(&own, nullptr);
}

}  // namespace

void InstallFatalSignalHandlers() {
  if (gInstalled) return;
  gInstalled = true;
  UseAltStack();
  for (int sig : kIgnoredSignals) signal(sig, SIG_IGN);

  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  // One handler at a time: a second signal waits until the first has
  // restored the terminal and taken the program down.
  sigemptyset(&action.sa_mask);
  for (int sig : kEndingSignals) sigaddset(&action.sa_mask, sig);

  std::size_t i = 0;
  for (int sig : kEndingSignals) {
    struct sigaction previous {};
    sigaction(sig, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) continue;
    gSignals[i] = sig;
    gPrevious[i++] = previous;
  }
  for (int sig : kBugSignals) {
    sigaction(sig, nullptr, &gPrevious[i]);
    gSignals[i++] = sig;
  }
  for (std::size_t n = 0; n < i; ++n) sigaction(gSignals[n], &action, nullptr);
}

void SetSignalCleanup(SignalCleanup cleanup) {
  gCleanup.store(cleanup);
}

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t ending = EndingSet();
  sigprocmask(SIG_BLOCK, &ending, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

void HoldEndingSignalsForGood() {
  const sigset_t ending = EndingSet();
  sigprocmask(SIG_BLOCK, &ending, nullptr);
}

}  // namespace bn
