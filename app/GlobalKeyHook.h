#pragma once
// The program's key hook: F1 (help) and F4 (month table) wherever input is
// read through the toolkit.

#include "platform/input/KeyCode.h"
#include "platform/ui/Console.h"

namespace bn {

struct Context;

// F1 shows the help file, F4 the month table; every other code does nothing.
// The code is never changed, so the caller then sees F1 or F4 as usual.
void GlobalKeyHook(Context& context, KeyCode& code);

// The hook bound to `context`, as the console's key-hook slot takes it.
KeyHook MakeGlobalKeyHook(Context& context);

}  // namespace bn
