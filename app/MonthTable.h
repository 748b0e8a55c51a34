#pragma once
// The month conversion table that F4 pops up from anywhere.

namespace bn {

class Console;

// Shows the table above whatever is on the screen, waits for one key read
// straight from the keyboard (no key hook, mouse presses do not count) and
// leaves the screen, cursor position, text area and text colour as they were.
void ShowMonthTable(Console& console);

}  // namespace bn
