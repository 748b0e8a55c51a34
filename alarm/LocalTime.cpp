#include "alarm/LocalTime.h"

#include <cstdlib>
#include <ctime>
#include <initializer_list>

namespace bn {
namespace {

// The longest a zone's offset stays unsettled around a local time: a probe
// this far either side lands on the offsets in force before and after any
// change near it.
constexpr Instant kProbeReach = 2 * kSecondsPerDay;

Instant FloorDiv(Instant a, Instant b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// A local day and second as one count of seconds, comparable across days.
Instant WallSeconds(JulianDay day, Instant secondOfDay) {
  return (static_cast<Instant>(day) - kEpochJulian) * kSecondsPerDay + secondOfDay;
}

Instant WallSecondsAt(Instant at, const TimeZoneRules& zone) {
  return at + zone.OffsetAt(at);
}

}  // namespace

std::int64_t SystemTimeZone::OffsetAt(Instant at) const {
  const std::time_t t = static_cast<std::time_t>(at);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0;
  return local.tm_gmtoff;
}

void SystemTimeZone::Reload() {
  // tzset reloads only when TZ reads differently from the last time, so it
  // is shown a different name for the same zone once, then the real one.
  static constexpr const char* kZoneVariable = "TZ";
  const char* const set = std::getenv(kZoneVariable);
  if (set == nullptr) {
    setenv(kZoneVariable, ":/etc/localtime", 1);
    tzset();
    unsetenv(kZoneVariable);
  }
  tzset();
}

WallTime WallTimeAt(Instant at, const TimeZoneRules& zone) {
  const Instant wall = WallSecondsAt(at, zone);
  const Instant days = FloorDiv(wall, kSecondsPerDay);
  return {static_cast<JulianDay>(days + kEpochJulian), wall - days * kSecondsPerDay};
}

Instant FirstInstantAtOrAfter(JulianDay day, int minuteOfDay, const TimeZoneRules& zone) {
  const Instant target = WallSeconds(day, Instant{minuteOfDay} * kSecondsPerMinute);
  // Each offset in force near the target gives one instant that may show
  // it; the earliest that does is the answer.
  std::int64_t lowest = zone.OffsetAt(target), highest = lowest;
  bool found = false;
  Instant best = 0;
  for (const Instant probe : {target - kProbeReach, target, target + kProbeReach}) {
    const std::int64_t offset = zone.OffsetAt(probe);
    lowest = offset < lowest ? offset : lowest;
    highest = offset > highest ? offset : highest;
    const Instant candidate = target - offset;
    if (WallSecondsAt(candidate, zone) == target && (!found || candidate < best)) {
      best = candidate;
      found = true;
    }
  }
  if (found) return best;
  // The clock jumps over the target: the local time rises steadily on both
  // sides of the jump, so the first instant past it is found by halving.
  Instant low = target - highest, high = target - lowest;
  while (low < high) {
    const Instant middle = low + (high - low) / 2;
    if (WallSecondsAt(middle, zone) >= target) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

Instant StartOfNextDay(Instant at, const TimeZoneRules& zone) {
  return FirstInstantAtOrAfter(WallTimeAt(at, zone).day + 1, 0, zone);
}

}  // namespace bn
