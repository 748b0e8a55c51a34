#include "platform/ui/Console.h"

namespace bn {

Console::Console(Terminal& terminal) : terminal_(terminal) {}

InputEvent Console::GetInput() {
  terminal_.Show(screen_);
  InputEvent event = terminal_.WaitEvent();
  if (hook_) {
    // A copy: the hook may open screens that install a hook of their own.
    KeyHook hook = hook_;
    hook(event.code);
  }
  return event;
}

KeyCode Console::ReadKeyDirect() {
  terminal_.Show(screen_);
  for (;;) {
    const InputEvent event = terminal_.WaitEvent();
    if (event.code != key::kMouseClick) return event.code;
  }
}

void Console::Pause(int ms) {
  terminal_.Show(screen_);
  terminal_.Pause(ms);
}

void Console::ErrorSound() {
  terminal_.Tone(800, 150);
  terminal_.Tone(600, 100);
}

}  // namespace bn
