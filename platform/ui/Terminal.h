#pragma once
// The one interface to the outside world for the screen and the keyboard:
// show the screen, wait for the next event, tell whether one waits, sound a
// tone, pause. Widgets never see a terminal; they go through Console.

#include "platform/input/KeyCode.h"
#include "platform/screen/Screen.h"

namespace bn {

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Makes the terminal show `screen` (cells and cursor).
  virtual void Show(const Screen& screen) = 0;
  // Blocks until the next key or mouse press.
  virtual InputEvent WaitEvent() = 0;
  // Whether an event is waiting, without taking it.
  virtual bool EventWaiting() = 0;
  // A tone of `hz` for `ms`, followed by silence; takes about `ms`.
  virtual void Tone(int hz, int ms) = 0;
  virtual void Pause(int ms) = 0;
  // False on a monochrome display.
  virtual bool IsColourDisplay() const = 0;
};

}  // namespace bn
