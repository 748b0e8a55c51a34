/*
 * Checks which reminder lines fall due on a given date, how they print, and how a report day is
 * derived from a start date and an offset. One fixture of valid and malformed lines is joined into
 * a file's bytes and scanned for single days, with the expected texts written out by hand. The
 * matching cases go through both DuePeriodScan and the line-by-line ReferenceScan, so the two must
 * agree with the table and thus with each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "due/DueMatching.h"
#include "due/DuePeriodScan.h"
#include "report/PrintedReport.h"
#include "store/ReminderFile.h"
#include "tests/due/DueTestSupport.h"

namespace bn {
namespace {

using duetest::DueTexts;
using duetest::JoinLines;
using duetest::Line;
using duetest::ReferenceScan;

// Each line's text names it; the lines that never fall due say so.
const std::vector<std::string>& Fixture() {
  // The expected lists follow this order, so moving a line here changes the results the cases must
  // name.
  static const std::vector<std::string> lines{
      Line("T", "Y", "0229", "0800", "yearly 29 Feb"),
      Line(" ", "P", "0229", "", "holiday 29 Feb"),
      Line(" ", "M", "29", "", "monthly 29"),
      Line(" ", "M", "30", "", "monthly 30"),
      Line(" ", "M", "31", "", "monthly 31"),
      Line(" ", "X", "12011992-12241992", "", "shop"),
      Line(" ", "X", "12241992-12011992", "", "never: reversed span"),
      Line("T", "D", "", "1700", "daily 17:00"),
      Line("T", "O", "03071993", "1405", "dentist"),
      " O03071993          x   never: one-time padding",  // 10 spaces, then x
      " O03071993",                                       // never: no padding at all
      Line("T", "K", "Sunday", "0900", "sunday weekly"),
      " KSunday            0900never: weekday short of padding",  // 12 spaces
      Line(" ", "K", "sunday", "", "never: weekday in lower case"),
      Line("T", "D", "", "0900", "daily 9:00"),
      "",
      Line(" ", "o", "03071993", "", "never: lower-case class"),
      Line(" ", "A", "03071993", "", "never: class A"),
      Line(" ", "Z", "", "", "never: class Z"),
      "T",
      Line("T", "X", "03051993-03081993", "1200", "span with a time"),
      Line(" ", "Y", "0307", "", "yearly 7 Mar"),
      Line(" ", "Y", "03", "", "never: yearly key cut short"),
  };
  return lines;
}

// Asks for a period of one day, so the texts wanted are those of the first entry in days; at()
// throws if the scan reported no day at all.
std::vector<std::string> DueBy(const std::string& bytes, const std::string& date, bool reference) {
  DueTexts out;
  if (reference) {
    ReferenceScan(bytes, date, 1, out);
  } else {
    DuePeriodScan(bytes).Run(date, 1, out);
  }
  return out.days.at(0);
}

TEST(DueMatchingTest, EdgeCasesOfEveryClassOnTheFixture) {
  using Texts = std::vector<std::string>;
  const Texts daily{"daily 17:00", "daily 9:00"};  // in file order, not by time
  struct Case {
    std::string date;
    Texts due;
  };
  // 1900 divides by 100 but not by 400, so it has no 29 February. The lines for that day must then
  // stay silent on both 28 February and 1 March instead of moving to a neighbour.
  const Case cases[] = {
      // 29 February: yearly and holiday lines only in leap years, monthly 29 too.
      {"02/29/1992",
       {"yearly 29 Feb", "holiday 29 Feb", "monthly 29", "daily 17:00", "daily 9:00"}},
      {"02/29/2000",
       {"yearly 29 Feb", "holiday 29 Feb", "monthly 29", "daily 17:00", "daily 9:00"}},
      {"02/28/1993", {"daily 17:00", "sunday weekly", "daily 9:00"}},
      {"03/01/1993", daily},
      {"02/28/1900", daily},
      {"03/01/1900", daily},
      // Monthly 30 and 31 do not roll over to shorter months.
      {"04/30/1993", {"monthly 30", "daily 17:00", "daily 9:00"}},
      {"01/31/1993", {"monthly 31", "daily 17:00", "sunday weekly", "daily 9:00"}},
      {"05/01/1993", daily},
      // X-days: both ends included; a reversed span never.
      {"11/30/1992", {"monthly 30", "daily 17:00", "daily 9:00"}},
      {"12/01/1992", {"shop", "daily 17:00", "daily 9:00"}},
      {"12/10/1992", {"shop", "daily 17:00", "daily 9:00"}},
      {"12/24/1992", {"shop", "daily 17:00", "daily 9:00"}},
      {"12/25/1992", daily},
      // One-time on its day only; weekly on its weekday; everything in file order.
      {"03/07/1993",
       {"daily 17:00", "dentist", "sunday weekly", "daily 9:00", "span with a time",
        "yearly 7 Mar"}},
      {"03/07/1994", {"daily 17:00", "daily 9:00", "yearly 7 Mar"}},
      {"03/14/1993", {"daily 17:00", "sunday weekly", "daily 9:00"}},
  };
  const std::string bytes = JoinLines(Fixture());
  for (const Case& c : cases) {
    EXPECT_EQ(DueBy(bytes, c.date, false), c.due) << c.date;
    EXPECT_EQ(DueBy(bytes, c.date, true), c.due) << c.date << " (line by line)";
  }
}

TEST(DueMatchingTest, PrintedLinesShowTheTimeButNeverForXDays) {
  // Formats each entry inside the call and keeps only the string, so the list does not depend on
  // the entry afterwards.
  struct Collect final : DueScanOutput {
    void Due(const DueEntry& e) override { lines.push_back(PrintedEntryLine(e)); }
    std::vector<std::string> lines;
  } out;
  // The joined text is a temporary that lives until Run returns, so it outlasts the whole scan.
  DuePeriodScan(JoinLines(Fixture())).Run("03/07/1993", 1, out);
  // Times are stored on a 24-hour clock: 1405 prints as 2:05 P.M. The span carries 1200 yet prints
  // blanks, just like the yearly line that has no time.
  const std::vector<std::string> expected{
      "AT: 5:00 P.M. > daily 17:00",       "AT: 2:05 P.M. > dentist",
      "AT: 9:00 A.M. > sunday weekly",     "AT: 9:00 A.M. > daily 9:00",
      "               > span with a time", "               > yearly 7 Mar",
  };
  EXPECT_EQ(out.lines, expected);
}

TEST(DueMatchingTest, EveryBuiltInHolidayIsDueOnItsDayEachYearAndOnlyThen) {
  const std::string bytes = JoinLines(DefaultHolidayLines());
  for (const std::string& line : DefaultHolidayLines()) {
    const ReminderEntry entry = ParseReminderLine(line);
    // The key opens with month and day, so "0307" splits into 03 and 07 and becomes 03/07/1993.
    const std::string month = entry.dateKey.substr(0, 2), day = entry.dateKey.substr(2, 2);
    // One common year and one leap year.
    for (const char* year : {"1993", "2024"}) {
      const std::string date = month + "/" + day + "/" + year;
      // Comparing with a one-element list also demands that no two built-in holidays share a day
      // in these years.
      EXPECT_EQ(DueBy(bytes, date, false), std::vector<std::string>{entry.text}) << date;
      // The next day may hold another holiday, so only this text is counted; the list need not be
      // empty.
      const std::vector<std::string> next = DueBy(bytes, AddDaysToDateText(date, kForm1, 1), false);
      EXPECT_EQ(std::count(next.begin(), next.end(), entry.text), 0) << date;
    }
  }
}

TEST(DueMatchingTest, ReportDayIsBuiltFromTheCompactDate) {
  struct Case {
    std::string start;
    int offset;
    std::string compact;
    int weekday;
  };
  // Weekdays count from 0 for Sunday, so 1 January 1993, a Friday, is 5. Offsets may be negative:
  // one day before 03/01/1993 is 02281993.
  const Case cases[] = {
      {"01/05/1992", 0, "01051992", 0},                                    // a Sunday
      {"01/05/1992", 2, "01071992", 2}, {"01/30/1992", 3, "02021992", 0},  // across the month end
      {"12/31/1992", 1, "01011993", 5}, {"03/01/1993", -1, "02281993", 0},
  };
  for (const Case& c : cases) {
    const ReportDay day = MakeReportDay(c.start, c.offset);
    EXPECT_EQ(day.compactDate, c.compact) << c.start << " + " << c.offset;
    // Converts the expected text, not day.compactDate, so a wrong date cannot agree with itself.
    EXPECT_EQ(day.julian, DateTextToJulian(c.compact)) << c.compact;
    EXPECT_EQ(day.weekday, c.weekday) << c.compact;
  }
}

}  // namespace
}  // namespace bn
