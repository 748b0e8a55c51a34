#pragma once
// Instants and the local wall clock. An alarm is set for a minute of a local
// day; the timer wants an instant. The zone's rules sit behind an interface
// so that daylight-saving days can be tested without the machine's zone.

#include <cstdint>

#include "platform/date/DateServices.h"

namespace bn {

using Instant = std::int64_t;  // seconds since 1970-01-01 00:00 UTC

inline constexpr Instant kSecondsPerMinute = 60;
inline constexpr Instant kSecondsPerHour = 60 * kSecondsPerMinute;
inline constexpr Instant kSecondsPerDay = 24 * kSecondsPerHour;
// The Julian day number of 1970-01-01, where instants count from.
inline constexpr JulianDay kEpochJulian = 2440588;

class TimeZoneRules {
 public:
  virtual ~TimeZoneRules() = default;
  // Seconds the local clock is ahead of UTC at `at` (negative west of it).
  virtual std::int64_t OffsetAt(Instant at) const = 0;
};

// The process's zone (TZ, else the system's), through localtime_r.
class SystemTimeZone final : public TimeZoneRules {
 public:
  std::int64_t OffsetAt(Instant at) const override;
  // Reads the zone afresh: glibc keeps the one it loaded first even when the
  // system's zone file has been replaced since.
  static void Reload();
};

struct WallTime {
  JulianDay day = 0;
  Instant secondOfDay = 0;  // 0 .. 86399
};

WallTime WallTimeAt(Instant at, const TimeZoneRules& zone);

// The first instant at which the local clock shows `minuteOfDay` of `day` or
// any later time. On a spring day whose clock jumps over that minute this is
// the first instant after the jump; on an autumn day that shows it twice,
// the first of the two.
Instant FirstInstantAtOrAfter(JulianDay day, int minuteOfDay, const TimeZoneRules& zone);

// The first instant of the local day after the one `at` falls in.
Instant StartOfNextDay(Instant at, const TimeZoneRules& zone);

}  // namespace bn
