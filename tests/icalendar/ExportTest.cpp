// The export: which VEVENT each class of line becomes, what is left out, and
// the properties every event carries.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "icalendar/CalendarExport.h"
#include "tests/due/DueTestSupport.h"

namespace bn {
namespace {

using duetest::JoinLines;
using duetest::Line;

// The property lines of each VEVENT of `text`, without UID and DTSTAMP,
// which are checked on their own.
std::vector<std::vector<std::string>> EventLines(const std::string& text) {
  // The state machine compares property lines as they stand and does not unfold them, so a
  // property folded over two lines would show up as two entries. The texts in the cases are
  // therefore short.
  std::vector<std::vector<std::string>> events;
  std::vector<std::string> current;
  bool inside = false;
  for (std::string_view line : SplitLines(text)) {
    if (line == "BEGIN:VEVENT") {
      inside = true;
      // The lines gathered for the previous event are still here, because END:VEVENT copies them
      // rather than moving them out.
      current.clear();
    } else if (line == "END:VEVENT") {
      inside = false;
      // An event is stored when its END arrives. One that is never closed is missing from the
      // result, so a count of events also checks that they are closed.
      events.push_back(current);
    } else if (inside && !line.starts_with("UID:") && !line.starts_with("DTSTAMP:")) {
      // The views from SplitLines point into `text`; emplace_back copies the line, so the result
      // can outlive the calendar. Lines before the first BEGIN:VEVENT, such as VERSION, fail the
      // `inside` check.
      current.emplace_back(line);
    }
  }
  return events;
}

// A repeating line has no first day of its own, so its event starts on the first day from
// 01/01/1980 on which it is due. That day was a Tuesday, so a Tuesday line starts on 19800101, a
// Wednesday line on 19800102 and a Monday line on 19800107.
TEST(ExportTest, EachClassBecomesItsEvent) {
  // `what` names the case in a failure, `line` is the reminder as it stands in the file, and
  // `event` lists the expected properties in their order of output.
  struct Case {
    const char* what;
    std::string line;
    std::vector<std::string> event;
  };
  // DTEND names the day after the last one: the span 12011992-12241992 ends with 19921225. A span
  // of a single day gets no DTEND at all. An unusable time such as 2460 costs the event its time
  // but not its place in the calendar.
  const std::vector<Case> cases = {
      {"one-time",
       Line(" ", "O", "03071993", "", "Dentist"),
       {"DTSTART;VALUE=DATE:19930307", "SUMMARY:Dentist"}},
      {"one-time with a time",
       Line("T", "O", "03071993", "1405", "Dentist"),
       {"DTSTART:19930307T140500", "SUMMARY:Dentist"}},
      {"one-time in a year libical's date values do not hold",
       Line("T", "O", "12319999", "2359", "Last"),
       {"DTSTART:99991231T235900", "SUMMARY:Last"}},
      {"span",
       Line(" ", "X", "12011992-12241992", "", "Shop"),
       {"DTSTART;VALUE=DATE:19921201", "DTEND;VALUE=DATE:19921225", "SUMMARY:Shop"}},
      {"span over a year's end, its time ignored",
       Line("T", "X", "12301992-01021993", "0900", "Ski"),
       {"DTSTART;VALUE=DATE:19921230", "DTEND;VALUE=DATE:19930103", "SUMMARY:Ski"}},
      {"span of one day",
       Line(" ", "X", "05051995-05051995", "", "Fair"),
       {"DTSTART;VALUE=DATE:19950505", "SUMMARY:Fair"}},
      {"yearly",
       Line("T", "Y", "0704", "2359", "Fireworks"),
       {"DTSTART:19800704T235900", "RRULE:FREQ=YEARLY;BYMONTHDAY=4;BYMONTH=7",
        "SUMMARY:Fireworks"}},
      {"yearly on 02/29",
       Line(" ", "Y", "0229", "", "Leap"),
       {"DTSTART;VALUE=DATE:19800229", "RRULE:FREQ=YEARLY;BYMONTHDAY=29;BYMONTH=2",
        "SUMMARY:Leap"}},
      {"monthly",
       Line(" ", "M", "15", "", "Rent"),
       {"DTSTART;VALUE=DATE:19800115", "RRULE:FREQ=MONTHLY;BYMONTHDAY=15", "SUMMARY:Rent"}},
      {"monthly on the 30th starts in January",
       Line(" ", "M", "30", "", "Bills"),
       {"DTSTART;VALUE=DATE:19800130", "RRULE:FREQ=MONTHLY;BYMONTHDAY=30", "SUMMARY:Bills"}},
      {"weekly",
       Line("T", "K", "Wednesday", "0900", "Staff"),
       {"DTSTART:19800102T090000", "RRULE:FREQ=WEEKLY;BYDAY=WE", "SUMMARY:Staff"}},
      {"weekly on the weekday of 01/01/1980",
       Line(" ", "K", "Tuesday", "", "Gym"),
       {"DTSTART;VALUE=DATE:19800101", "RRULE:FREQ=WEEKLY;BYDAY=TU", "SUMMARY:Gym"}},
      {"weekly on Monday",
       Line(" ", "K", "Monday", "", "Bins"),
       {"DTSTART;VALUE=DATE:19800107", "RRULE:FREQ=WEEKLY;BYDAY=MO", "SUMMARY:Bins"}},
      {"daily",
       Line("T", "D", "", "0730", "Vitamins"),
       {"DTSTART:19800101T073000", "RRULE:FREQ=DAILY", "SUMMARY:Vitamins"}},
      {"a time that is no time is left off",
       Line("T", "D", "", "2460", "Odd"),
       {"DTSTART;VALUE=DATE:19800101", "RRULE:FREQ=DAILY", "SUMMARY:Odd"}},
      {"text in code page 437",
       Line(" ", "O", "01021993", "", "Caf\x82 \xb0\x01"),
       {"DTSTART;VALUE=DATE:19930102", "SUMMARY:Caf\u00e9 \u2591\u263a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each line is exported alone, so the comparison also proves that one line gives exactly one
    // event.
    const CalendarExport calendar = ExportCalendar(JoinLines({c.line}), {});
    EXPECT_EQ(calendar.neverDue, 0u);
    EXPECT_EQ(EventLines(calendar.text), std::vector<std::vector<std::string>>{c.event});
  }
}

// Holiday lines held back by the option are a choice, not an error: without it they give no
// events, yet they do not count as never due either.
TEST(ExportTest, HolidaysAreYearlyOnlyWhenAskedFor) {
  const std::string bytes = JoinLines(DefaultHolidayLines());
  const CalendarExport without = ExportCalendar(bytes, {});
  EXPECT_EQ(without.events, 0u);
  EXPECT_EQ(without.neverDue, 0u);

  const CalendarExport with = ExportCalendar(bytes, {.withHolidays = true});
  const auto events = EventLines(with.text);
  // This has to stop the test on failure, because the first element is read next.
  ASSERT_EQ(events.size(), 18u);
  EXPECT_EQ(events[0], (std::vector<std::string>{"DTSTART;VALUE=DATE:19800101",
                                                 "RRULE:FREQ=YEARLY;BYMONTHDAY=1;BYMONTH=1",
                                                 "SUMMARY:New Year's Day"}));
}

TEST(ExportTest, LinesThatAreNeverDueAreLeftOutAndCounted) {
  // The entries break one rule each. Cutting the Sunday line to 8 characters leaves flag, class
  // and "Sunday", so the text that follows runs into the key. Cutting the dated line to 15
  // characters and adding "x" puts a stray letter behind the date but still inside the key field.
  // An empty line counts as never due too.
  const std::vector<std::string> neverDue = {
      "",
      Line(" ", "Q", "03071993", "", "unknown class"),
      Line(" ", "o", "03071993", "", "class in lower case"),
      Line(" ", "X", "12241992-12011992", "", "reversed span"),
      Line(" ", "K", "Sunday", "", "padded").substr(0, 8) + "unpadded",
      Line(" ", "K", "sunday", "", "weekday in lower case"),
      Line(" ", "O", "02301993", "", "February 30"),
      Line(" ", "O", "0307199", "", "seven digits"),
      Line(" ", "O", "03071993", "", "").substr(0, 15) + "x",
      Line(" ", "Y", "1301", "", "month 13"),
      Line(" ", "Y", "0230", "", "February 30"),
      Line(" ", "M", "32", "", "day 32"),
      Line(" ", "M", "7", "", "one digit"),
      " Y02",
  };
  const std::string kept = Line(" ", "D", "", "", "kept");
  std::vector<std::string> lines = neverDue;
  // The good line stands last, so it is exported only if the export carries on after the bad ones.
  lines.push_back(kept);
  const CalendarExport calendar = ExportCalendar(JoinLines(lines), {});
  EXPECT_EQ(calendar.neverDue, neverDue.size());
  EXPECT_EQ(calendar.events, 1u);
  EXPECT_EQ(EventLines(calendar.text).size(), 1u);
}

// A UID has to depend on the line and on how many equal lines stand before it, not on its position
// in the file. Otherwise a program that reads the export again would take old events for new ones.
TEST(ExportTest, UidsStayTheSameForTheSameLineAndItsOccurrence) {
  const std::string dentist = Line(" ", "O", "03071993", "", "Dentist");
  const std::string shop = Line(" ", "X", "12011992-12241992", "", "Shop");
  const auto uids = [](const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    // The text needs a name: SplitLines returns views into it, which would dangle if it were a
    // temporary.
    const std::string text = ExportCalendar(JoinLines(lines), {}).text;
    for (std::string_view line : SplitLines(text)) {
      if (line.starts_with("UID:")) found.emplace_back(line.substr(4));
    }
    return found;
  };
  const std::vector<std::string> first = uids({dentist, shop, dentist});
  ASSERT_EQ(first.size(), 3u);
  EXPECT_NE(first[0], first[1]);
  EXPECT_NE(first[0], first[2]);  // a second identical line is an event of its own
  // A line added in front changes no UID of the others.
  const std::vector<std::string> later =
      uids({shop, Line(" ", "D", "", "", "New"), dentist, dentist});
  // Shop moved from second place to first, and the two Dentist lines from places 0 and 2 to places
  // 2 and 3. Each keeps its UID, the first Dentist that of the first and the second that of the
  // second.
  EXPECT_EQ(later[0], first[1]);
  EXPECT_EQ(later[2], first[0]);
  EXPECT_EQ(later[3], first[2]);
}

TEST(ExportTest, TheCalendarNamesItselfAndStampsEveryEvent) {
  const CalendarExport calendar =
      ExportCalendar(JoinLines({Line(" ", "D", "", "", "x")}), {.stamp = 1700000000});
  const std::vector<std::string_view> lines = SplitLines(calendar.text);
  // front() and back() are undefined on an empty list, so the size is asserted first.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "BEGIN:VCALENDAR");
  EXPECT_EQ(lines.back(), "END:VCALENDAR");
  const auto has = [&](std::string_view wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
  };
  EXPECT_TRUE(has("VERSION:2.0"));
  EXPECT_TRUE(has("PRODID:-//BELLNOTES//bellnotes-ical 3.0//EN"));
  // The stamp is given in seconds since 1970 and written in UTC: 1700000000 is 22:13:20 on
  // November 14, 2023. Passing it in keeps the result independent of the clock.
  EXPECT_TRUE(has("DTSTAMP:20231114T221320Z"));
}

}  // namespace
}  // namespace bn
