#pragma once
// Which lines of OUTFILE fall due on a report day. The test is purely textual
// on the fixed columns of a line, except for X-days lines, whose two dates
// are compared as Julian day numbers. Nothing in a line is ever rejected: a
// malformed key simply matches no day, or whichever day its text happens to
// name.

#include <array>
#include <string_view>

#include "platform/date/DateServices.h"
#include "due/ReportDay.h"

namespace bn {

// The weekly key of each weekday, padded to the full 19 columns; a weekly
// line is due only when its key equals one of these exactly, case included.
inline constexpr std::array<std::string_view, 7> kPaddedWeekdayNames{
    "Sunday             ", "Monday             ", "Tuesday            ", "Wednesday          ",
    "Thursday           ", "Friday             ", "Saturday           ",
};

// The first and last day of an X-days key: DateToJulian of the numeric
// values (NumericTextValue) of key characters 1-2, 3-4, 5-8 for the first
// and 10-11, 12-13, 14-17 for the last day, without any validity check, as
// the report has always compared them.
JulianDay XDaysFirstDay(std::string_view dateKey);
JulianDay XDaysLastDay(std::string_view dateKey);

// `entryClass` and `dateKey` as ParseReminderLine yields them (either may be
// shorter than its columns). Due when:
//   O  the key is the day's compact date followed by exactly 11 spaces;
//   X  first day <= the day's Julian day number <= last day, both ends
//      included (a reversed span is never due);
//   Y, P  key characters 1-4 equal the compact date's month and day;
//   M  key characters 1-2 equal the compact date's day;
//   K  the key equals the day's padded weekday name;
//   D  always;
//   any other letter, an empty class, never.
bool IsDueOn(std::string_view entryClass, std::string_view dateKey, const ReportDay& day);

}  // namespace bn
