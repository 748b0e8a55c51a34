#pragma once
// The six screens of the Add menu: X-days, one-time, yearly, monthly,
// weekly and daily. Each runs one cycle: draw the screen empty, run its
// form; on Save check the values and either append the entry to OUTFILE and
// start again empty, or beep, say so and run the form again with the values
// kept; on Leave (the button, Alt+L or Esc) return.

#include <string_view>

#include "platform/ui/Console.h"
#include "platform/ui/Context.h"

namespace bn {

// For the letters X, O, Y, M, K and D; any other letter does nothing.
void RunEntryScreen(Context& context, char classLetter);

// 220 Hz for 300 ms.
void ErrorBeep(Console& console);
// `text` at column 10, row 24 in yellow on blue; one key press read straight
// from the keyboard and dropped; then `width` spaces in its place.
void ShowEntryMessage(Console& console, std::string_view text, int width);

}  // namespace bn
