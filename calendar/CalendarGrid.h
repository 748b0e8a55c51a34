#pragma once
// A month as a grid of day boxes, what bellnotes-due --calendar prints: the
// month and year centred above, a row of weekday names, then one row of
// boxes per week, each box holding its day number and that day's reminders,
// wrapped to the box. A pure function of its data, so that every grid can be
// checked as text without a process.
//
//   CalendarGrid grid{.width = 56};
//   std::vector<std::string> lines = grid.MonthLines(2, 1992, entriesByDay);

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date/DateServices.h"
#include "platform/screen/Cp437Encoder.h"
#include "due/DueEntry.h"

namespace bn {

struct CalendarGrid {
  // Seven boxes of eight columns, rules included: anything narrower leaves
  // too little room for a time such as "12:30" and its words. Past the
  // widest, wider boxes would show nothing more.
  static constexpr int kMinWidth = 56;
  static constexpr int kMaxWidth = 10000;

  enum class Rules {
    kAscii,  // + - |
    kLines,  // the code page's box lines, which an encoder turns into Unicode's
  };

  // Columns of every line but the title, kMinWidth .. kMaxWidth: the seven
  // boxes share what the eight rules leave, the first boxes one column wider
  // where it does not divide evenly, so that the grid fills the width.
  int width = 80;
  bool mondayFirst = false;
  Rules rules = Rules::kLines;
  // Stored text is code page 437: with an encoder it goes out as the
  // encoder's character set (and wraps by the columns each glyph takes
  // there), so no control byte of the file reaches the terminal; without
  // one, the code page's bytes go out as they are.
  const Cp437Encoder* encoder = nullptr;
  // The day whose box is shown in reverse video, if it falls in the month.
  std::optional<JulianDay> highlight;

  // The lines of the grid of `month` (1-12) of `year`, without line ends.
  // `entries[d - 1]` are day d's due reminders in the order they are shown,
  // each as its time ("9:05 a.m. ") when it shows one (DueEntryShowsTime)
  // and its stored text; days past its size have none. Many months over a
  // large file go faster through CalendarPrinter.h.
  std::vector<std::string> MonthLines(int month, int year,
                                      const std::vector<std::vector<DueEntry>>& entries) const;
};

// Around the highlighted box's text on each of its lines.
inline constexpr std::string_view kCalendarHighlightOn = "\x1b[7m";
inline constexpr std::string_view kCalendarHighlightOff = "\x1b[27m";

}  // namespace bn
