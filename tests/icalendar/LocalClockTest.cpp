// The looked-up conversions of many occurrences (to local time, also carried
// from one time to the next between changes, and to the instant) must give
// exactly what the direct ones give: every zone against every local clock, on
// times dense enough that each stretch's changes are looked up, and across the changes to and from
// summer time, half-hour ones, a clock with leap seconds, one without zone files, and years before
// and after the zones' rules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "icalendar/IcalTestSupport.h"
#include "icalendar/ZonedTime.h"

namespace bn {
namespace {

constexpr const char* kOwnZone =
    "BEGIN:VCALENDAR\r\nBEGIN:VTIMEZONE\r\nTZID:Own\r\n"
    "BEGIN:STANDARD\r\nDTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
    "TZOFFSETFROM:+0330\r\nTZOFFSETTO:+0230\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
    "TZOFFSETFROM:+0230\r\nTZOFFSETTO:+0330\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\nEND:VCALENDAR\r\n";

std::string Text(const std::optional<LocalMoment>& m) {
  if (!m) return "none";
  return JulianToDateText(m->day) + " " + (m->minute ? std::to_string(*m->minute) : "day");
}

TEST(LocalClockTest, GivesWhatTheDirectConversionGivesForEveryZoneAndClock) {
  const IcalComponent calendar = icaltest::Parse(kOwnZone);
  std::vector<const icaltimezone*> zones = {icaltimezone_get_utc_timezone()};
  for (const char* name :
       {"America/New_York", "Europe/Berlin", "Australia/Lord_Howe", "Asia/Kathmandu", "Own"}) {
    zones.push_back(FindZone(calendar.get(), name));
    ASSERT_NE(zones.back(), nullptr) << name;
  }
  // Whole years at a step that is no divisor of an hour, so that times fall
  // on every minute of the hour over the years; and stretches far off.
  std::vector<icaltimetype> times;
  for (const int year : {1905, 2019, 2020, 2021, 2040}) {
    const JulianDay first = DateToJulian(1, 1, year), last = DateToJulian(12, 31, year);
    for (long long minute = 0; minute < (last - first + 1) * 1440LL; minute += 97) {
      icaltimetype t = icaltime_null_time();
      JulianToDate(first + static_cast<JulianDay>(minute / 1440), t.month, t.day, t.year);
      t.hour = static_cast<int>(minute % 1440 / 60);
      t.minute = static_cast<int>(minute % 60);
      t.second = static_cast<int>(minute % 7);
      times.push_back(t);
    }
  }
  for (const char* clock : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe",
                            "EST5EDT,M3.2.0,M11.1.0", "right/Europe/Berlin", "UTC"}) {
    SCOPED_TRACE(clock);
    const icaltest::ScopedTimeZone tz(clock);
    for (const icaltimezone* zone : zones) {
      LocalClock looked, spanned;
      LocalClock::Span same;  // carried from one time to the next, as a series does
      int wrong = 0;
      for (const icaltimetype& t : times) {
        const std::optional<LocalMoment> direct = ToLocal(t, zone);
        const std::optional<LocalMoment> fast = looked.ToLocal(t, zone);
        const JulianDay day = DateToJulian(t.month, t.day, t.year);
        const std::int64_t wall = LocalClock::WallSecond(day, t);
        const std::optional<LocalMoment> inSpan =
            same.Holds(wall) ? same.At(wall) : spanned.ToLocal(day, t, zone, same);
        if ((direct != fast || direct != inSpan ||
             InstantOf(t, zone) != looked.InstantOf(t, zone)) &&
            ++wrong <= 3) {
          ADD_FAILURE() << icaltimezone_get_tzid(const_cast<icaltimezone*>(zone)) << " "
                        << icaltime_as_ical_string(t) << ": " << Text(direct) << " against "
                        << Text(fast);
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

}  // namespace
}  // namespace bn
