#pragma once
// The command loop: paint the main screen, run the main menu, call the
// chosen command's handler, and again, until Exit.

#include "platform/ui/PulldownMenu.h"

namespace bn {

class Console;
struct Context;

// Calls the handler of `id` with its class letter; an id without a handler
// (0, the bar titles that own drop-downs, Exit) does nothing.
void DispatchCommand(Context& context, MenuCommandId id);

// Runs passes until the menu returns Exit. Each pass installs the
// context's global key hook, paints the main screen and runs a fresh menu
// with Enter as its first key, so the Info drop-down opens at once.
void RunCommandLoop(Context& context);

// The way out: a black screen, the text area cleared once more in the current
// text colour, the cursor top-left, white as the text colour.
void ClearExitScreen(Console& console);

}  // namespace bn
