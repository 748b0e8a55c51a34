#pragma once
// The real terminal: renders the 80 x 25 screen on ncursesw and reads keys and
// mouse presses from it. This pair is the only code that knows curses; the
// header keeps it hidden so that nothing else can come to depend on it.
//
// While one exists the terminal is in full-screen mode. It is given back on
// every way out: when the object is destroyed, at exit(), before a fatal I/O
// error is reported, before std::terminate reports, and on the signals that
// end the program (SIGTERM, SIGHUP, SIGINT, SIGQUIT, and those of a bug:
// SIGSEGV, SIGABRT, ...), which then end it as they would have. A signal
// handler may not call curses: it writes the sequences that leave full-screen
// mode and sets back the modes saved at the start.

#include <cstdio>
#include <memory>

#include "platform/ui/Terminal.h"

namespace bn {

class NcursesTerminal final : public Terminal {
 public:
  // Takes over the terminal on `input` and `output` (which may be a
  // pseudo-terminal); `termType` overrides $TERM. Only one may exist at a
  // time. Throws std::runtime_error, before anything is written, when input
  // or output is no terminal, or the terminal type is unknown or cannot
  // place the cursor.
  explicit NcursesTerminal(std::FILE* input = stdin, std::FILE* output = stdout,
                           const char* termType = nullptr);
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  // Sends only the cells that changed since the last call. A terminal smaller
  // than 80 x 25 shows a notice instead until it is made large enough.
  void Show(const Screen& screen) override;
  // Keys typed while the terminal is too small are dropped: the user cannot
  // see what they would do. q or Esc there ends the program (status 0).
  InputEvent WaitEvent() override;
  bool EventWaiting() override;
  // The bell (or, on a Linux console that allows it, the console's tone
  // generator at `hz`), then a pause of `ms`.
  void Tone(int hz, int ms) override;
  void Pause(int ms) override;
  bool IsColourDisplay() const override;

  // Gives the terminal back now, as the destructor would, e.g. to print
  // after it; Show does nothing afterwards, and nothing may be read. Safe to
  // call more than once.
  void Restore();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace bn
