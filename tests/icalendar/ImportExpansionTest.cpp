// A second opinion on the import: generated events of every form, in
// several zones and with left-out and changed occurrences, expanded by
// libical's own recurrence iterator and zone conversion, must fall on
// exactly the days and local times on which the due engine finds the lines
// that the import made of them, over two years from each event's start.
// (A repeating reminder has no first day, so days before are not compared.)

#include <gtest/gtest.h>

#include <ctime>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "icalendar/CalendarImport.h"
#include "icalendar/IcalTestSupport.h"
#include "tests/due/DueTestSupport.h"

namespace bn {
namespace {

// The test at the end demands that more than half of these, over 200, are imported and compared.
constexpr int kEvents = 400;
constexpr int kWindowDays = 730;

// The empty entry stands for a floating time without a zone and "Z" for UTC; the others are
// written as a TZID.
const std::vector<std::string> kZones = {"", "Z", "America/New_York", "Asia/Tokyo",
                                         "Europe/Berlin"};

// Gives the last two digits with a leading zero: 5 becomes "05". The value must not be negative.
std::string Two(int v) {
  return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

// The year is not padded, so it must have four digits for the result to be a valid YYYYMMDD.
std::string DateText(int year, int month, int day) {
  return std::to_string(year) + Two(month) + Two(day);
}

// One generated event: its calendar, and what it stands for.
struct Generated {
  std::string calendar;
  // The property lines alone, printed when a comparison fails so that the event can be reproduced
  // by hand.
  std::string description;
};

// The fixed seed gives the same events on each run with the same standard library. They depend on
// the order of the Pick calls, so a call added or removed changes the events after it as well.
class Generator {
 public:
  Generated Next(int n) {
    const std::string zone = kZones[Pick(0, static_cast<int>(kZones.size()) - 1)];
    const bool allDay = Pick(0, 2) == 0;
    // Days stop at 28 so that the date exists in every month.
    const int year = Pick(2019, 2026), month = Pick(1, 12), day = Pick(1, 28);
    const std::string date = DateText(year, month, day);
    // Seconds stay at 00 because a reminder's time holds hours and minutes only.
    const std::string time = "T" + Two(Pick(0, 23)) + Two(Pick(0, 11) * 5) + "00";
    const std::string uid = "gen-" + std::to_string(n);
    // Returns what follows a property's name, parameters included: ";VALUE=DATE:20240115",
    // ":20240115T093000Z" or ";TZID=Asia/Tokyo:20240115T093000". EXDATE, RDATE and RECURRENCE-ID
    // go through it too, so they have the same form as the DTSTART they refer to.
    const auto when = [&](const std::string& d) {
      if (allDay) return ";VALUE=DATE:" + d;
      if (zone.empty()) return ":" + d + time;
      if (zone == "Z") return ":" + d + time + "Z";
      return ";TZID=" + zone + ":" + d + time;
    };
    std::string props =
        "UID:" + uid + "\r\nDTSTART" + when(date) + "\r\nSUMMARY:e" + std::to_string(n) + "\r\n";
    std::string extra;
    const std::vector<std::string> byDays = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    switch (Pick(0, 9)) {
      case 0:
        break;
      case 1:
        // DTEND is exclusive, so 2 to 9 days later means a span of 2 to 9 days. A timed event that
        // lands here stays a plain single event.
        if (allDay) props += "DTEND;VALUE=DATE:" + Later(year, month, day, Pick(2, 9)) + "\r\n";
        break;
      case 2:
        props += "RRULE:FREQ=YEARLY\r\n";
        break;
      case 3:
        // The day is drawn apart from DTSTART, so the first occurrence can come later than the
        // start date, and months without a 31st are covered.
        props += "RRULE:FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(Pick(1, 31)) + "\r\n";
        break;
      case 4: {
        std::string days = byDays[Pick(0, 6)];
        // Up to two more weekdays are added, and the same one may be drawn twice.
        for (int k = Pick(0, 2); k > 0; --k) days += "," + byDays[Pick(0, 6)];
        props += "RRULE:FREQ=WEEKLY;BYDAY=" + days + "\r\n";
        break;
      }
      case 5:
        props += "RRULE:FREQ=DAILY\r\n";
        break;
      case 6:
      case 7: {
        const std::vector<std::string> freqs = {"DAILY", "WEEKLY", "MONTHLY"};
        const std::string freq = freqs[Pick(0, 2)];
        if (Pick(0, 1) == 0) {
          props += "RRULE:FREQ=" + freq + ";COUNT=" + std::to_string(Pick(2, 30)) + "\r\n";
        } else {
          // UNTIL takes the form of the start: a plain date for whole days, a UTC time for timed
          // events.
          props += "RRULE:FREQ=" + freq + ";UNTIL=" + Later(year, month, day, Pick(3, 200)) +
                   (allDay ? "" : "T235959Z") + "\r\n";
        }
        // The second occurrence of a daily series left out, the third moved.
        if (freq == "DAILY" && Pick(0, 1) == 0) {
          // A second occurrence always exists here: COUNT is at least 2 and UNTIL at least 3 days
          // away.
          props += "EXDATE" + when(Later(year, month, day, 1)) + "\r\n";
        }
        if (freq == "DAILY" && Pick(0, 1) == 0) {
          // The change shares the UID of its series and names the occurrence it replaces by
          // RECURRENCE-ID. With COUNT=2 there is no third occurrence to replace; the expansion
          // below then drops nothing and still adds the new date.
          extra = "BEGIN:VEVENT\r\nUID:" + uid + "\r\nRECURRENCE-ID" +
                  when(Later(year, month, day, 2)) + "\r\nDTSTART" +
                  when(Later(year, month, day, 40)) + "\r\nSUMMARY:e" + std::to_string(n) +
                  "\r\nEND:VEVENT\r\n";
        }
        break;
      }
      case 8:
        // There is no RRULE here, so the event happens on its start and on this one further date.
        props += "RDATE" + when(Later(year, month, day, Pick(1, 100))) + "\r\n";
        break;
      default:
        props += "RRULE:FREQ=WEEKLY;COUNT=" + std::to_string(Pick(2, 12)) + "\r\n";
        break;
    }
    Generated g;
    g.calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//gen//EN\r\nBEGIN:VEVENT\r\n" + props +
                 "END:VEVENT\r\n" + extra + "END:VCALENDAR\r\n";
    g.description = props + extra;
    return g;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  static std::string Later(int year, int month, int day, int days) {
    icaltimetype t = icaltime_null_date();
    t.year = year, t.month = month, t.day = day;
    // libical carries the days over month and year ends: 01/28/2026 plus 9 days is 02/06/2026.
    icaltime_adjust(&t, days, 0, 0, 0);
    return DateText(t.year, t.month, t.day);
  }

  std::mt19937 random_{2026};
};

using DayTime = std::pair<JulianDay, std::string>;  // the day, HHMM or ""

// The local day and time of an occurrence, by libical's conversion.
DayTime LocalByLibical(const icaltimetype& wall, icaltimezone* zone) {
  // Whole days and floating times belong to no zone and keep their day and time as written.
  if (wall.is_date || zone == nullptr) {
    return {DateToJulian(wall.month, wall.day, wall.year),
            wall.is_date ? "" : Two(wall.hour) + Two(wall.minute)};
  }
  // Other times go through seconds since 1970 and come back in the process's own zone, which the
  // test sets to Berlin. 10:00 in New York on 07/01/2020 is 14:00 UTC and becomes "1600".
  const time_t seconds = icaltime_as_timet_with_zone(wall, zone);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_mon counts from 0 and tm_year from 1900, hence the two corrections.
  return {DateToJulian(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900),
          Two(local.tm_hour) + Two(local.tm_min)};
}

icaltimezone* ZoneOf(icalproperty* property, const icaltimetype& value) {
  // The generated calendars carry no VTIMEZONE, so a TZID is looked up among libical's built-in
  // zones. A null result for a value without TZID or Z marks it as floating.
  if (icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
    return icaltimezone_get_builtin_timezone(icalparameter_get_tzid(tzid));
  }
  return icaltime_is_utc(value) ? icaltimezone_get_utc_timezone() : nullptr;
}

bool SameWall(const icaltimetype& a, const icaltimetype& b) {
  return icaltime_compare(a, b) == 0;
}

// Every (day, time) of the event in the window, as libical expands it.
std::set<DayTime> ExpandWithLibical(const std::string& calendarText, JulianDay& first) {
  const IcalComponent calendar = icaltest::Parse(calendarText);
  icalcomponent* master = nullptr;
  // Events with a RECURRENCE-ID are changes to single occurrences. The one event without it is the
  // series; the generator writes exactly one per calendar.
  std::vector<icalcomponent*> changes;
  for (icalcomponent* e = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
       e != nullptr; e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
    if (icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY) != nullptr) {
      changes.push_back(e);
    } else {
      master = e;
    }
  }
  icalproperty* dtstart = icalcomponent_get_first_property(master, ICAL_DTSTART_PROPERTY);
  icaltimetype start = icalproperty_get_dtstart(dtstart);
  icaltimezone* zone = ZoneOf(dtstart, start);
  // So that libical holds an UNTIL in UTC against the start's own zone.
  if (zone != nullptr && !start.is_date) start = icaltime_set_timezone(&start, zone);
  // The window starts on the local day of DTSTART, even if the rule's first occurrence comes
  // later. The caller needs the same day to start the due engine's scan.
  first = LocalByLibical(start, zone).first;

  std::vector<icaltimetype> starts;
  if (icalproperty* rrule = icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY)) {
    icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(rrule), start);
    // An endless rule never yields a null time, so the window has to stop the loop. The two days
    // of slack are cut off again at the end.
    for (icaltimetype t = icalrecur_iterator_next(it);
         !icaltime_is_null_time(t) && LocalByLibical(t, zone).first < first + kWindowDays + 2;
         t = icalrecur_iterator_next(it)) {
      starts.push_back(t);
    }
    icalrecur_iterator_free(it);
  } else {
    starts.push_back(start);
  }
  for (icalproperty* p = icalcomponent_get_first_property(master, ICAL_RDATE_PROPERTY); p;
       p = icalcomponent_get_next_property(master, ICAL_RDATE_PROPERTY)) {
    starts.push_back(icalproperty_get_rdate(p).time);
  }
  // Removes all starts equal to `t`, and does nothing if there is none.
  const auto drop = [&](const icaltimetype& t) {
    std::erase_if(starts, [&](const icaltimetype& s) { return SameWall(s, t); });
  };
  // Exclusions come after the rule and the RDATEs because they apply to both.
  for (icalproperty* p = icalcomponent_get_first_property(master, ICAL_EXDATE_PROPERTY); p;
       p = icalcomponent_get_next_property(master, ICAL_EXDATE_PROPERTY)) {
    drop(icalproperty_get_exdate(p));
  }
  // Changes come last: the old start is taken out and the new one added, where no EXDATE can
  // remove it any more.
  for (icalcomponent* change : changes) {
    drop(icalcomponent_get_recurrenceid(change));
    starts.push_back(
        icalproperty_get_dtstart(icalcomponent_get_first_property(change, ICAL_DTSTART_PROPERTY)));
  }

  int days = 1;
  if (icalproperty* dtend = icalcomponent_get_first_property(master, ICAL_DTEND_PROPERTY)) {
    const icaltimetype end = icalproperty_get_dtend(dtend);
    if (start.is_date) {
      // DTEND is exclusive, so the difference is the number of days: 01/05 to 01/08 gives 3. Timed
      // events keep 1, since a reminder shows them on the day they start.
      days = DateToJulian(end.month, end.day, end.year) -
             DateToJulian(start.month, start.day, start.year);
    }
  }
  // A set, because a moved occurrence can land on the day and time of another one. DayTimes
  // collects into a set as well, so such pairs count once on both sides.
  std::set<DayTime> expected;
  for (const icaltimetype& s : starts) {
    const DayTime local = LocalByLibical(s, zone);
    for (int d = 0; d < (s.is_date ? days : 1); ++d) {
      const JulianDay day = local.first + d;
      // The bounds match the due engine's scan of kWindowDays days from `first`. A day beyond them
      // would be missing on the engine's side.
      if (day >= first && day < first + kWindowDays) expected.emplace(day, local.second);
    }
  }
  return expected;
}

// Collects what the scan reports. Due does not get the day, so BeginDay has to be called before
// the entries of that day.
class DayTimes final : public DueScanOutput {
 public:
  void BeginDay(const ReportDay& day) override { day_ = day.julian; }
  void Due(const DueEntry& entry) override {
    const std::string time(entry.timeOfDay);
    // A span's time is ignored and four blanks mean no time. Both become "", the value
    // LocalByLibical gives for whole days.
    found.emplace(day_, entry.entryClass == "X" || time == "    " ? "" : time);
  }
  std::set<DayTime> found;

 private:
  JulianDay day_ = 0;
};

TEST(ImportExpansionTest, LibicalAndTheDueEngineAgreeOnTheImportedDays) {
  // The zone must be set before the first import, since both the import and localtime_r depend on
  // it.
  const icaltest::ScopedTimeZone berlin("Europe/Berlin");
  Generator generator;
  int compared = 0;
  for (int n = 0; n < kEvents; ++n) {
    const Generated event = generator.Next(n);
    const CalendarImport imported = ImportCalendar(event.calendar);
    ASSERT_EQ(imported.error, "") << event.description;
    // An event that reminders cannot express is left out here. The count at the end keeps the test
    // from passing because too much was skipped.
    if (imported.lines.Empty()) continue;  // skipped, with its reason
    ++compared;
    const std::vector<std::string> lines = icaltest::Strings(imported.lines);
    JulianDay first = 0;
    const std::set<DayTime> expected = ExpandWithLibical(event.calendar, first);
    DayTimes due;
    // Scans the same 730 days that ExpandWithLibical clips to, from the start day it returned.
    DuePeriodScan(duetest::JoinLines(lines)).Run(JulianToDateText(first), kWindowDays, due);
    EXPECT_EQ(due.found, expected) << event.description << "imported as\n"
                                   << duetest::JoinLines(lines);
  }
  // Most generated forms are ones a reminder can express.
  EXPECT_GT(compared, kEvents / 2);
}

}  // namespace
}  // namespace bn
