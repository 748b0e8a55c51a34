#pragma once
// The machine's clock behind an interface, so that tests never read or set the
// real one.

#include <string>

#include "platform/date/DateServices.h"

namespace bn {

struct LocalDateTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() const = 0;
  // Both return false when the system refuses (bad value or no privilege).
  virtual bool SetDate(int year, int month, int day) = 0;
  virtual bool SetTime(int hour, int minute, int second, int hundredths) = 0;
};

// The operating system's clock (local time).
class SystemClock final : public Clock {
 public:
  LocalDateTime Now() const override;
  bool SetDate(int year, int month, int day) override;
  bool SetTime(int hour, int minute, int second, int hundredths) override;
};

// A clock that stands still until told otherwise; records what was set.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(LocalDateTime now = {}) : now_(now) {}
  LocalDateTime Now() const override { return now_; }
  bool SetDate(int year, int month, int day) override;
  bool SetTime(int hour, int minute, int second, int hundredths) override;
  void Set(LocalDateTime now) { now_ = now; }
  bool refuse = false;  // when true, SetDate and SetTime fail
  int setDateCalls = 0, setTimeCalls = 0;
  // What the last calls asked for, accepted or not: SetDate fills the date,
  // SetTime the time of day.
  LocalDateTime asked;

 private:
  LocalDateTime now_;
};

// What a clock accepts to be set to, the same for the real and the fake one:
// a real date in the years 1980-2099, a time 00:00:00.00-23:59:59.99.
bool IsSettableDate(int year, int month, int day);
bool IsSettableTime(int hour, int minute, int second, int hundredths);

JulianDay TodayJulian(const Clock& clock);
// "h:mm:ss a.m." / " h:mm:ss p.m." (a one-digit afternoon hour gets a leading space).
std::string CurrentTimeText(const Clock& clock);
std::string TimeText(int hour, int minute, int second);

}  // namespace bn
