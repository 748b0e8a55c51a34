#pragma once
// The screen, the terminal that shows it, and the key-hook slot. Every widget
// and screen of the program draws into console.Screen() and reads input
// through GetInput (which calls the installed key hook) or ReadKeyDirect
// (which does not).

#include <functional>

#include "platform/ui/Terminal.h"
#include "platform/screen/Screen.h"

namespace bn {

// May change the code; gets the console so it can open windows of its own.
using KeyHook = std::function<void(KeyCode& code)>;

class Console {
 public:
  explicit Console(Terminal& terminal);

  Screen& GetScreen() { return screen_; }
  const Screen& GetScreen() const { return screen_; }
  Terminal& GetTerminal() { return terminal_; }

  // Shows the screen, waits for a key or mouse press and passes its code to
  // the key hook before returning it.
  InputEvent GetInput();
  // A key read straight from the keyboard: no hook, mouse presses skipped.
  KeyCode ReadKeyDirect();
  bool KeyWaiting() { return terminal_.EventWaiting(); }
  // Brings the terminal up to date with the screen.
  void Refresh() { terminal_.Show(screen_); }

  void Tone(int hz, int ms) { terminal_.Tone(hz, ms); }
  // Shows the screen first, so that animations are seen step by step.
  void Pause(int ms);
  // The toolkit's error sound: 800 Hz for 150 ms, then 600 Hz for 100 ms.
  void ErrorSound();
  bool IsColourDisplay() const { return terminal_.IsColourDisplay(); }

  void SetKeyHook(KeyHook hook) { hook_ = std::move(hook); }
  void ClearKeyHook() { hook_ = nullptr; }
  bool HasKeyHook() const { return static_cast<bool>(hook_); }

 private:
  Terminal& terminal_;
  Screen screen_;
  KeyHook hook_;
};

}  // namespace bn
