#pragma once
// The six screens of the Add menu: X-days, one-time, yearly, monthly,
// weekly and daily. Each runs one cycle: draw the screen empty, run its
// form; on Save check the values and either append the entry to OUTFILE and
// start again empty, or beep, say so and run the form again with the values
// kept; on Leave (the button, Alt+L or Esc) return.

#include "platform/ui/Context.h"

namespace bn {

// For the letters X, O, Y, M, K and D; any other letter does nothing.
void RunEntryScreen(Context& context, char classLetter);

}  // namespace bn
