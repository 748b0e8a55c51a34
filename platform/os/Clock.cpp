/*
 * Reads and sets the local date and time, on the system's real-time clock or on one held in
 * memory, and words a time of day as text. Both clocks put a new value through the same range
 * tests before they take it. The system clock changes a date or a time by reading the present
 * moment, replacing those fields and writing the whole back, so the other half carries over.
 */
#include "platform/os/Clock.h"

#include <time.h>

#include <cstdio>

namespace bn {

namespace {

// The range the old DOS set-date call accepted.
constexpr int kFirstSettableYear = 1980;
constexpr int kLastSettableYear = 2099;
constexpr long kNanosPerHundredth = 10'000'000;

// Both results come from a single reading, so the fraction in `ts` belongs to the second in
// `local`.
bool ReadLocal(timespec& ts, tm& local) {
  return ::clock_gettime(CLOCK_REALTIME, &ts) == 0 && ::localtime_r(&ts.tv_sec, &local) != nullptr;
}

// Makes `local` the system time, keeping `nanos` below the second. mktime
// decides summer time itself (tm_isdst = -1).
bool SetLocal(tm local, long nanos) {
  local.tm_isdst = -1;
  const time_t t = ::mktime(&local);
  if (t == static_cast<time_t>(-1)) return false;
  const timespec ts{t, nanos};
  return ::clock_settime(CLOCK_REALTIME, &ts) == 0;
}

}  // namespace

bool IsSettableDate(int year, int month, int day) {
  // IsValidDate takes month, day, year, unlike the order here.
  return year >= kFirstSettableYear && year <= kLastSettableYear && IsValidDate(month, day, year);
}

bool IsSettableTime(int hour, int minute, int second, int hundredths) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 &&
         hundredths >= 0 && hundredths <= 99;
}

LocalDateTime SystemClock::Now() const {
  timespec ts{};
  tm local{};
  // A failed read gives the default date, 1 January 1980 at midnight, not an error.
  if (!ReadLocal(ts, local)) return {};
  LocalDateTime now;
  now.year = local.tm_year + 1900;
  now.month = local.tm_mon + 1;
  now.day = local.tm_mday;
  now.hour = local.tm_hour;
  now.minute = local.tm_min;
  now.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second shows as :59
  // Cut off, not rounded: 987,654,321 ns gives 98, so the result stays within 0-99.
  now.hundredths = static_cast<int>(ts.tv_nsec / kNanosPerHundredth);
  return now;
}

bool SystemClock::SetDate(int year, int month, int day) {
  if (!IsSettableDate(year, month, day)) return false;
  timespec ts{};
  tm local{};
  if (!ReadLocal(ts, local)) return false;
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  // The nanoseconds just read are passed on, so a new date leaves the time below the second alone.
  return SetLocal(local, ts.tv_nsec);
}

bool SystemClock::SetTime(int hour, int minute, int second, int hundredths) {
  if (!IsSettableTime(hour, minute, second, hundredths)) return false;
  timespec ts{};
  tm local{};
  if (!ReadLocal(ts, local)) return false;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // At most 99 * 10,000,000 = 990,000,000, below the full second that clock_settime would reject.
  return SetLocal(local, hundredths * kNanosPerHundredth);
}

bool FakeClock::SetDate(int year, int month, int day) {
  // Counted and recorded before the checks, so a refused call shows up too, while `now_` stays as
  // it was.
  ++setDateCalls;
  asked.year = year;
  asked.month = month;
  asked.day = day;
  if (refuse || !IsSettableDate(year, month, day)) return false;
  now_.year = year;
  now_.month = month;
  now_.day = day;
  return true;
}

bool FakeClock::SetTime(int hour, int minute, int second, int hundredths) {
  ++setTimeCalls;
  asked.hour = hour;
  asked.minute = minute;
  asked.second = second;
  asked.hundredths = hundredths;
  if (refuse || !IsSettableTime(hour, minute, second, hundredths)) return false;
  now_.hour = hour;
  now_.minute = minute;
  now_.second = second;
  now_.hundredths = hundredths;
  return true;
}

JulianDay TodayJulian(const Clock& clock) {
  const LocalDateTime now = clock.Now();
  return DateToJulian(now.month, now.day, now.year);
}

// Only an afternoon hour is padded: " 2:05:09 p.m." but "9:05:00 a.m.",
// as the dialog headers have always shown it.
std::string TimeText(int hour, int minute, int second) {
  const bool afternoon = hour >= 12;
  // Hours 0 and 12 both show as 12; 14 shows as 2.
  const int shown = hour % 12 == 0 ? 12 : hour % 12;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%d:%02d:%02d %s", afternoon && shown < 10 ? " " : "", shown,
                minute, second, afternoon ? "p.m." : "a.m.");
  return buf;
}

std::string CurrentTimeText(const Clock& clock) {
  // One reading supplies all three fields, so they cannot straddle a change of minute or hour.
  const LocalDateTime now = clock.Now();
  return TimeText(now.hour, now.minute, now.second);
}

}  // namespace bn
