#pragma once
// The main screen under the menu, painted at the start of every pass of the
// command loop.

namespace bn {

class Console;

// Light-shade field, blue rows 1 (the menu bar) and 25 (the status texts)
// and the F1 hint.
void DrawMainScreen(Console& console);

}  // namespace bn
