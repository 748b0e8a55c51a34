/*
 * Checks the wording of clock times, today's Julian day, the ranges a date or time may be set to,
 * and the fake clock other tests can use in place of the system one. At builds a fixed moment, a
 * FakeClock holds it, and CurrentTimeText and TodayJulian read it through the clock. The FakeClock
 * tests set a date or time and read it back through those same functions. Only the last test asks
 * the real clock.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/os/Clock.h"

namespace bn {
namespace {

// Every moment built here falls on 03/07/1993, so later tests can tell an untouched date by
// comparing with that day.
LocalDateTime At(int hour, int minute, int second) {
  LocalDateTime t;
  t.year = 1993;
  t.month = 3;
  t.day = 7;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

// Hours 13 to 21 get a leading blank, but a one-digit morning hour does not: 21 gives " 9:00:00
// p.m." and 9 gives "9:05:00 a.m.". Hours 0 and 12 both read as 12.
TEST(ClockTest, CurrentTimeTextPadsOnlyAOneDigitAfternoonHour) {
  struct Case {
    int hour, minute, second;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, "12:00:00 a.m."},    {0, 30, 5, "12:30:05 a.m."}, {9, 5, 0, "9:05:00 a.m."},
      {11, 59, 59, "11:59:59 a.m."}, {12, 0, 0, "12:00:00 p.m."}, {13, 5, 9, " 1:05:09 p.m."},
      {14, 5, 9, " 2:05:09 p.m."},   {21, 0, 0, " 9:00:00 p.m."}, {22, 10, 0, "10:10:00 p.m."},
      {23, 59, 59, "11:59:59 p.m."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const FakeClock clock(At(c.hour, c.minute, c.second));
    EXPECT_EQ(CurrentTimeText(clock), c.text);
    EXPECT_EQ(TimeText(c.hour, c.minute, c.second), c.text);
  }
}

TEST(ClockTest, TodayJulianIsTheClocksDate) {
  // One second before midnight, so a day rounded up from the time would show.
  const FakeClock clock(At(23, 59, 59));
  EXPECT_EQ(TodayJulian(clock), DateToJulian(3, 7, 1993));
  // A FakeClock built without a moment stands at 01/01/1980.
  EXPECT_EQ(TodayJulian(FakeClock()), kJulian01011980);
}

TEST(ClockTest, SettableDateAndTimeRanges) {
  struct DateCase {
    int year, month, day;
    bool ok;
  };
  // Years 1980 to 2099 are accepted, both ends included, and the day must exist in its month.
  const std::vector<DateCase> dates = {
      {1980, 1, 1, true},   {2099, 12, 31, true}, {1979, 12, 31, false}, {2100, 1, 1, false},
      {2000, 2, 29, true},  {1996, 2, 29, true},  {1999, 2, 29, false},  {1993, 4, 31, false},
      {1993, 0, 10, false}, {1993, 13, 1, false}, {1993, 1, 0, false},   {1993, 1, 32, false},
  };
  for (const DateCase& c : dates) {
    SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.day) + "/" +
                 std::to_string(c.year));
    EXPECT_EQ(IsSettableDate(c.year, c.month, c.day), c.ok);
  }
  struct TimeCase {
    int hour, minute, second, hundredths;
    bool ok;
  };
  const std::vector<TimeCase> times = {
      {0, 0, 0, 0, true},     {23, 59, 59, 99, true}, {13, 5, 0, 0, true},   {24, 0, 0, 0, false},
      {-1, 0, 0, 0, false},   {12, 60, 0, 0, false},  {12, -1, 0, 0, false}, {12, 0, 60, 0, false},
      {12, 0, 0, 100, false}, {12, 0, 0, -1, false},
  };
  for (const TimeCase& c : times) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute) + ":" +
                 std::to_string(c.second) + "." + std::to_string(c.hundredths));
    EXPECT_EQ(IsSettableTime(c.hour, c.minute, c.second, c.hundredths), c.ok);
  }
}

TEST(FakeClockTest, SetDateChangesOnlyTheDateAndOnlyWhenAccepted) {
  FakeClock clock(At(14, 5, 9));
  EXPECT_TRUE(clock.SetDate(2000, 2, 29));
  // A real day, refused only for its year; the next one has a good year but no such day.
  EXPECT_FALSE(clock.SetDate(2100, 2, 28));
  EXPECT_FALSE(clock.SetDate(1993, 2, 29));
  // Refused calls are counted too.
  EXPECT_EQ(clock.setDateCalls, 3);
  EXPECT_EQ(clock.setTimeCalls, 0);
  const LocalDateTime now = clock.Now();
  EXPECT_EQ(TodayJulian(clock), DateToJulian(2, 29, 2000));
  EXPECT_EQ(now.hour, 14);
  EXPECT_EQ(now.minute, 5);
  EXPECT_EQ(now.second, 9);
}

TEST(FakeClockTest, SetTimeChangesOnlyTheTimeAndOnlyWhenAccepted) {
  FakeClock clock(At(14, 5, 9));
  EXPECT_TRUE(clock.SetTime(19, 30, 0, 0));
  EXPECT_FALSE(clock.SetTime(24, 0, 0, 0));
  EXPECT_FALSE(clock.SetTime(10, 60, 0, 0));
  EXPECT_EQ(clock.setTimeCalls, 3);
  EXPECT_EQ(clock.setDateCalls, 0);
  // Still the accepted 19:30, so neither refused call left its hour or minute behind.
  EXPECT_EQ(CurrentTimeText(clock), " 7:30:00 p.m.");
  EXPECT_EQ(TodayJulian(clock), DateToJulian(3, 7, 1993));
}

TEST(FakeClockTest, RefusingClockKeepsItsTimeButCountsTheCalls) {
  FakeClock clock(At(9, 5, 0));
  // The date and time asked for below are valid, so the refusal can come only from this flag.
  clock.refuse = true;
  EXPECT_FALSE(clock.SetDate(1993, 3, 8));
  EXPECT_FALSE(clock.SetTime(10, 0, 0, 0));
  EXPECT_EQ(clock.setDateCalls, 1);
  EXPECT_EQ(clock.setTimeCalls, 1);
  EXPECT_EQ(TodayJulian(clock), DateToJulian(3, 7, 1993));
  EXPECT_EQ(CurrentTimeText(clock), "9:05:00 a.m.");
}

// Reading the real clock is harmless; it must give a plausible local date.
TEST(SystemClockTest, NowIsAValidLocalDateAndTime) {
  // A single reading supplies all the fields, so the date and time cannot come from different
  // sides of midnight.
  const LocalDateTime now = SystemClock().Now();
  EXPECT_TRUE(IsValidDate(now.month, now.day, now.year));
  EXPECT_TRUE(IsSettableTime(now.hour, now.minute, now.second, now.hundredths));
}

}  // namespace
}  // namespace bn
