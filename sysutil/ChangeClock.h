#pragma once
// The Change Date and Change Time screens of the Special menu: one form
// each, with Ok and Cancel. Ok (or F10) sets the operating system's clock;
// when it cannot be set the error sound and " ** ERROR **, CHECK ENTRIES!"
// follow and the form runs again with its contents. Cancel (or Esc) changes
// nothing. No confirmation is shown on success.

#include "platform/ui/Context.h"

namespace bn {

// The date typed as MM/DD/YYYY; 01/01/1980 (also what an empty field reads
// as) is never set.
void RunChangeDate(Context& context);

// Hour, minute and AM/PM (only the capitals A, M and P can be typed). The
// hour goes to the 24-hour clock by To24HourText; seconds are set to 0.
// Without exactly "AM" or "PM" nothing is set.
void RunChangeTime(Context& context);

}  // namespace bn
