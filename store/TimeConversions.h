#pragma once
// The two conversions between the stored 24-hour time of OUTFILE and the
// 12-hour time the user types and reads. The view, the printed listing and
// both forms of the due report show times through To12HourTime; the entry
// screens and the time setting screen store hours through To24HourText.

#include <cstddef>
#include <string>
#include <string_view>

namespace bn {

// A stored time as the user reads it: "9:05" and whether it is afternoon.
// Callers add their own " a.m."/" p.m." or " A.M."/" P.M." wording.
struct TwelveHourTime {
  std::string text;  // the hour without leading zero, ":", the two stored minute characters
  bool pm = false;

  bool operator==(const TwelveHourTime&) const = default;
};

// `storedTime` is the 4-character HHMM field. The hour is the value of its
// first two characters by NumericTextValue (store/NumericText.h), so a
// hand-edited " 9" reads 9, "-3" reads -3 and a field that starts with no
// digit reads 0; the minutes are characters 3-4 exactly as stored, whatever
// they hold (fewer when the field is short).
//   0 -> 12 a.m.; 1..11 a.m.; 12 p.m.; 13..23 -> 1..11 p.m.;
//   any other value stays as it is: p.m. above 23, a.m. below 0.
TwelveHourTime To12HourTime(std::string_view storedTime);

// The same, written into `out` (room for kTwelveHourTextMax characters)
// without allocating, for reports that print millions of lines; gives the
// text's length and sets `pm`.
inline constexpr std::size_t kTwelveHourTextMax = 5;  // "-9:xx" .. "99:xx"
std::size_t Format12HourTime(std::string_view storedTime, char* out, bool& pm);

// A 12-hour hour text with "AM" or "PM" to the 24-hour hour text, compared as
// text: "12" AM gives "00"; "1".."9", "01".."11" PM give "13".."23"; "12" PM
// and every other AM hour stay as they are; any other hour text, and any
// marker other than exactly "AM" or "PM", leave the hour unchanged.
std::string To24HourText(std::string_view hourText, std::string_view amPmText);

}  // namespace bn
