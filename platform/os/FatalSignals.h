#pragma once
// The signals that end the program, and what is put right before they do.
//
// The ending signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT) and those of a bug
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) run, in their handler, the
// terminal backend's emergency restore and remove the registered in-flight
// temporary files; then the signal ends the program as it would have (with
// its status, its core dump, or a sanitizer's report). SIGXFSZ and SIGPIPE
// are ignored, so that a write past the file-size limit or into a pipe that
// nobody reads fails with EFBIG or EPIPE and takes the runtime-error path.

#include <signal.h>

namespace bn {

// Installs the handlers, once; later calls do nothing. An ending signal that
// was ignored when the program started (nohup) stays ignored.
void InstallFatalSignalHandlers();

// Run first by the handler; it must keep to async-signal-safe calls (write,
// tcsetattr, ...). One is kept: the terminal backend's. nullptr clears it.
using SignalCleanup = void (*)();
void SetSignalCleanup(SignalCleanup cleanup);

// Holds the ending signals back while it lives, e.g. while the terminal is
// given back, so that none lands half-way; one that came meanwhile is taken
// when the previous mask is restored. Nests.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Holds them back for good: for the way out of the fatal I/O error, whose
// message and status must not be lost to a signal.
void HoldEndingSignalsForGood();

}  // namespace bn
