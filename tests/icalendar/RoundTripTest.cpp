// Export, then import into an empty file: the same lines come back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "icalendar/CalendarExport.h"
#include "icalendar/CalendarImport.h"
#include "icalendar/IcalTestSupport.h"
#include "tests/due/DueTestSupport.h"

namespace bn {
namespace {

using duetest::JoinLines;
using duetest::Line;

TEST(RoundTripTest, ExportThenImportGivesBackTheSameLines) {
  const std::string text65(65, 'z');
  // The lines pair up edge cases: midnight "0000" against no time at all, ranges that cross a year
  // end, February 29 and day 31, which many years or months lack, and an empty description. The
  // bytes above 0x7F are not valid UTF-8, and the semicolon and backslash need escaping in
  // iCalendar text, so both must be undone on import.
  const std::vector<std::string> lines = {
      Line(" ", "O", "03071993", "", "Dentist"),
      Line("T", "O", "03071993", "1405", "Dentist"),
      Line("T", "O", "12311999", "0000", "Midnight"),
      Line(" ", "X", "12011992-12241992", "", "Shop"),
      Line(" ", "X", "12301992-01021993", "", "Ski"),
      Line(" ", "X", "12304000-01024001", "", "Far"),
      Line(" ", "O", "02299996", "", "Leap far ahead"),
      Line("T", "Y", "0704", "2359", "Fireworks"),
      Line(" ", "Y", "0229", "", "Leap"),
      Line(" ", "M", "01", "", "Rent"),
      Line("T", "M", "31", "1230", "Thirty-one"),
      Line(" ", "K", "Sunday", "", "Church"),
      Line("T", "K", "Saturday", "1159", "Market"),
      Line(" ", "D", "", "", "Vitamins"),
      Line("T", "D", "", "0030", text65),
      Line(" ", "O", "01021993", "", "Caf\x82, \xb0; \\ \xe1"),
      Line(" ", "O", "01031993", "", ""),
      Line(" ", "O", "03071993", "", "Dentist"),  // a second identical line
  };
  const CalendarExport calendar = ExportCalendar(JoinLines(lines), {});
  // One event per line, so the repeated Dentist line must not be merged with the first; a wrong
  // count stops the test before the import.
  ASSERT_EQ(calendar.events, lines.size());
  const CalendarImport imported = ImportCalendar(calendar.text);
  EXPECT_EQ(imported.error, "");
  EXPECT_TRUE(imported.skipped.Empty());
  // Compares order as well as text.
  EXPECT_EQ(icaltest::Strings(imported.lines), lines);
}

}  // namespace
}  // namespace bn
