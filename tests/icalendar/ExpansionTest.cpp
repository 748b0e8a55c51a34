// A second implementation of the due rules: the exported calendar expanded by
// libical's own recurrence iterator must list exactly the (day, text) pairs
// that the due engine lists for the same file over the same days.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "icalendar/CalendarExport.h"
#include "icalendar/IcalTestSupport.h"
#include "icalendar/ReminderText.h"
#include "tests/due/DueTestSupport.h"

namespace bn {
namespace {

using duetest::JoinLines;
using duetest::Line;

// The window holds 02/29/1992 and runs well past the next year's end.
constexpr const char* kWindowStart = "02/01/1992";
constexpr int kWindowDays = 999;
constexpr int kLineCount = 3000;

std::string Two(int v) {
  return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

std::string Compact(int month, int day, int year) {
  return Two(month) + Two(day) + std::to_string(year);
}

// Every class, with and without a time, and the lines a hand editor makes:
// keys that never match, reversed spans, days that do not exist, digits
// that are no date at all.
std::vector<std::string> MixedLines() {
  std::mt19937 random(1993);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const auto text = [&](int n) {
    // No trailing blank: libical drops those when it reads a calendar.
    std::string t = "r" + std::to_string(n);
    if (pick(0, 3) == 0) t += " caf\x82 \xb0\xe1";
    return t;
  };
  const auto time = [&]() -> std::string {
    return pick(0, 1) ? Two(pick(0, 23)) + Two(pick(0, 59)) : "";
  };
  std::vector<std::string> lines;
  for (int n = 0; n < kLineCount; ++n) {
    const std::string t = time();
    const std::string flag = t.empty() ? " " : "T";
    switch (pick(0, 9)) {
      case 0:
        lines.push_back(
            Line(flag, "O", Compact(pick(1, 12), pick(1, 31), pick(1991, 1995)), t, text(n)));
        break;
      case 1: {
        const int year = pick(1991, 1994);
        lines.push_back(Line(" ", "X",
                             Compact(pick(1, 12), pick(1, 28), year) + "-" +
                                 Compact(pick(1, 12), pick(1, 31), year + pick(-1, 1)),
                             "", text(n)));
        break;
      }
      case 2:
        lines.push_back(Line(flag, "Y", Two(pick(1, 12)) + Two(pick(1, 31)), t, text(n)));
        break;
      case 3:
        lines.push_back(Line(flag, "Y", "0229", t, text(n)));
        break;
      case 4:
        lines.push_back(Line(flag, "M", Two(pick(1, 31)), t, text(n)));
        break;
      case 5:
        lines.push_back(
            Line(flag, "K", kWeekdayNames[static_cast<std::size_t>(pick(0, 6))], t, text(n)));
        break;
      case 6:
        lines.push_back(Line(flag, "D", "", t, text(n)));
        break;
      case 7:
        lines.push_back(DefaultHolidayLines()[static_cast<std::size_t>(pick(0, 17))]);
        break;
      case 8: {
        // Digits that are no date: day 40, month 00, a garbage year.
        const std::vector<std::string> keys = {"12401992-01051993", "00151993-03011993",
                                               "0101199x-02021992", "02301992-02291992"};
        lines.push_back(Line(" ", "X", keys[static_cast<std::size_t>(pick(0, 3))], "", text(n)));
        break;
      }
      default: {
        const std::vector<std::string> neverDue = {Line(" ", "Q", "03071993", "", "q"),
                                                   Line(" ", "K", "sunday", "", "k"),
                                                   Line(" ", "O", "02301993", "", "o"),
                                                   Line(" ", "M", "32", "", "m"),
                                                   " KMonday       x",
                                                   ""};
        lines.push_back(neverDue[static_cast<std::size_t>(pick(0, 5))]);
        break;
      }
    }
  }
  return lines;
}

using DayText = std::pair<std::string, std::string>;  // YYYYMMDD, UTF-8 text

std::string DayKey(const icaltimetype& t) {
  return std::to_string(t.year) + Two(t.month) + Two(t.day);
}

// Every day of the window on which libical says an event happens.
std::vector<DayText> ExpandWithLibical(const std::string& calendarText) {
  const IcalComponent calendar = icaltest::Parse(calendarText);
  EXPECT_TRUE(calendar);
  std::vector<DayText> pairs;
  if (!calendar) return pairs;
  icaltimetype windowStart = icaltime_null_date();
  windowStart.year = 1992, windowStart.month = 2, windowStart.day = 1;
  icaltimetype windowEnd = windowStart;
  icaltime_adjust(&windowEnd, kWindowDays, 0, 0, 0);
  const auto inWindow = [&](const icaltimetype& t) {
    return icaltime_compare_date_only(t, windowStart) >= 0 &&
           icaltime_compare_date_only(t, windowEnd) < 0;
  };
  for (icalcomponent* e = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
       e != nullptr; e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
    const std::string text = icalcomponent_get_summary(e);
    const icaltimetype start = icalcomponent_get_dtstart(e);
    if (icalproperty* rrule = icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY)) {
      icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(rrule), start);
      // Straight to the window: walking from 1980 would cost most of the run.
      icaltimetype from = windowStart;
      if (!start.is_date) {
        from.is_date = 0;
        from.hour = from.minute = from.second = 0;
      }
      EXPECT_TRUE(icalrecur_iterator_set_start(it, from));
      for (icaltimetype t = icalrecur_iterator_next(it);
           !icaltime_is_null_time(t) && icaltime_compare_date_only(t, windowEnd) < 0;
           t = icalrecur_iterator_next(it)) {
        if (inWindow(t)) pairs.emplace_back(DayKey(t), text);
      }
      icalrecur_iterator_free(it);
      continue;
    }
    // Whole days up to DTEND (the next day when there is none); a timed
    // event on the day of its start.
    const icaltimetype end = icalcomponent_get_dtend(e);
    icaltimetype day = start;
    day.is_date = 1;
    do {
      if (inWindow(day)) pairs.emplace_back(DayKey(day), text);
      icaltime_adjust(&day, 1, 0, 0, 0);
    } while (start.is_date && icaltime_compare_date_only(day, end) < 0);
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

std::vector<DayText> ExpandWithDueEngine(const std::string& fileBytes) {
  const DuePeriodScan scan(fileBytes);
  duetest::DueTexts due;
  scan.Run(kWindowStart, kWindowDays, due);
  std::vector<DayText> pairs;
  for (int offset = 0; offset < kWindowDays; ++offset) {
    icaltimetype date = icaltime_null_date();
    JulianToDate(MakeReportDay(kWindowStart, offset).julian, date.month, date.day, date.year);
    const std::string key = DayKey(date);
    for (const std::string& text : due.days[static_cast<std::size_t>(offset)]) {
      pairs.emplace_back(key, Cp437ToUtf8(text));
    }
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

TEST(ExpansionTest, LibicalExpandsTheExportToTheDueEnginesDays) {
  const std::string fileBytes = JoinLines(MixedLines());
  const CalendarExport calendar = ExportCalendar(fileBytes, {.withHolidays = true});
  EXPECT_GT(calendar.neverDue, 0u);

  const std::vector<DayText> fromLibical = ExpandWithLibical(calendar.text);
  const std::vector<DayText> fromEngine = ExpandWithDueEngine(fileBytes);
  EXPECT_GT(fromEngine.size(), 100000u);  // enough to mean something
  EXPECT_EQ(fromLibical.size(), fromEngine.size());
  // The first difference, rather than a wall of pairs.
  const auto [mine, theirs] =
      std::mismatch(fromLibical.begin(), fromLibical.end(), fromEngine.begin(), fromEngine.end());
  const auto shown = [](const auto& it, const auto& end) {
    return it == end ? std::string("nothing") : it->first + " " + it->second;
  };
  EXPECT_TRUE(mine == fromLibical.end() && theirs == fromEngine.end())
      << "libical " << shown(mine, fromLibical.end()) << ", due engine "
      << shown(theirs, fromEngine.end());
}

}  // namespace
}  // namespace bn
