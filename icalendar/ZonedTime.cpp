/*
 * Turns a wall time of some zone into the local day and minute in two steps: the zone's offset is
 * subtracted to give an instant, then the local clock's offset is added. The free functions ask
 * libical and localtime_r for each time. LocalClock answers from tables of offset changes that it
 * fills as it is used, and goes back to the free functions where a table cannot serve. Its tables
 * are keyed by zone pointer and never refreshed, so zones must outlive the clock and the process's
 * TZ must stay the same while it is in use.
 */
#include "icalendar/ZonedTime.h"

#include <algorithm>
#include <ctime>
#include <string>

namespace bn {
namespace {

constexpr JulianDay kJulian01011970 = 2440588;
constexpr std::int64_t kSecondsPerDay = 86400;

bool IsInYears(int year) {
  return year >= kFirstImportYear && year <= kLastImportYear;
}

// The days of the years above.
const JulianDay kFirstDay = DateToJulian(1, 1, kFirstImportYear);
const JulianDay kLastDay = DateToJulian(12, 31, kLastImportYear);

// A stretch is 2^25 seconds, a little over a year; within it the offset is
// probed every four hours, which no zone changes twice within.
constexpr int kStretchBits = 25;
constexpr std::int64_t kProbeEvery = 4 * 3600;
// Finding a stretch's changes costs about as much as 2,500 times asked
// directly: it is done once a stretch has been asked about 1,000 times, so
// that scattered times never cost much more than asking each directly.
constexpr int kAskedBeforeLookup = 1024;

// Rounds down where plain division rounds towards zero, so that times before 1970 fall on the
// right day: second -1 gives day -1, which leaves WallAt a rest of 86399, or 23:59:59 on
// 31/12/1969.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// The wall clock `second` seconds after 01/01/1970 00:00.
icaltimetype WallAt(std::int64_t second) {
  icaltimetype wall = icaltime_null_time();
  const std::int64_t days = FloorDiv(second, kSecondsPerDay);
  const std::int64_t rest = second - days * kSecondsPerDay;
  JulianToDate(static_cast<JulianDay>(days + kJulian01011970), wall.month, wall.day, wall.year);
  wall.hour = static_cast<int>(rest / 3600);
  wall.minute = static_cast<int>(rest / 60 % 60);
  wall.second = static_cast<int>(rest % 60);
  return wall;
}

// The local clock's offset at an instant; false where localtime_r fails, or
// where its clock is not the instant plus its offset (one that counts leap
// seconds), which is then left to localtime_r itself.
bool LocalOffset(std::int64_t instant, int& offset) {
  const auto seconds = static_cast<std::time_t>(instant);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return false;
  const icaltimetype wall = WallAt(instant + local.tm_gmtoff);
  offset = static_cast<int>(local.tm_gmtoff);
  return wall.year == local.tm_year + 1900 && wall.month == local.tm_mon + 1 &&
         wall.day == local.tm_mday && wall.hour == local.tm_hour && wall.minute == local.tm_min &&
         wall.second == local.tm_sec;
}

}  // namespace

// The order decides: a calendar's own definition wins over a built-in zone of the same name. The
// result belongs to the calendar or to libical, so the caller must not free it, and a calendar's
// own zone is gone once the calendar is freed.
const icaltimezone* FindZone(icalcomponent* calendar, std::string_view tzid) {
  const std::string name(tzid);
  if (calendar != nullptr) {
    if (icaltimezone* own = icalcomponent_get_timezone(calendar, name.c_str())) return own;
  }
  if (icaltimezone* known = icaltimezone_get_builtin_timezone_from_tzid(name.c_str())) return known;
  // A vendor's prefix ends where a location libical knows begins.
  for (std::size_t slash = name.find('/'); slash != std::string::npos;
       slash = name.find('/', slash + 1)) {
    if (icaltimezone* known = icaltimezone_get_builtin_timezone(name.c_str() + slash + 1)) {
      return known;
    }
  }
  if (name == "UTC" || name == "Z" || name == "GMT") return icaltimezone_get_utc_timezone();
  return icaltimezone_get_builtin_timezone(name.c_str());
}

bool IsRealTime(const icaltimetype& time) {
  if (!IsInYears(time.year) || !IsValidDate(time.month, time.day, time.year)) return false;
  if (time.is_date) return true;
  // Second 60 is let through for leap seconds; the later arithmetic carries it into the next
  // minute.
  return time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59 &&
         time.second >= 0 && time.second <= 60;
}

std::int64_t InstantOf(const icaltimetype& wall, const icaltimezone* zone) {
  const std::int64_t days = DateToJulian(wall.month, wall.day, wall.year) - kJulian01011970;
  std::int64_t seconds = days * kSecondsPerDay;
  if (!wall.is_date) seconds += wall.hour * 3600 + wall.minute * 60 + wall.second;
  // UTC and floating times skip the lookup, as their wall seconds already are the result.
  // Otherwise 12:00 in a zone two hours ahead is 43200 - 7200 = 36000, which is 10:00 UTC. A whole
  // day counts from its midnight in the zone.
  if (zone != nullptr && zone != icaltimezone_get_utc_timezone()) {
    icaltimetype probe = wall;
    int daylight = 0;
    seconds -= icaltimezone_get_utc_offset(const_cast<icaltimezone*>(zone), &probe, &daylight);
  }
  return seconds;
}

std::optional<LocalMoment> ToLocal(const icaltimetype& wall, const icaltimezone* zone) {
  if (!IsRealTime(wall)) return std::nullopt;
  const JulianDay day = DateToJulian(wall.month, wall.day, wall.year);
  if (wall.is_date) return LocalMoment{day, {}};
  if (zone == nullptr) return LocalMoment{day, wall.hour * 60 + wall.minute};
  const auto seconds = static_cast<std::time_t>(InstantOf(wall, zone));
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return std::nullopt;
  const int year = local.tm_year + 1900;
  // Checked again after the conversion, since a time late on 31/12/9999 can be in the year 10000
  // on the local clock.
  if (!IsInYears(year)) return std::nullopt;
  return LocalMoment{DateToJulian(local.tm_mon + 1, local.tm_mday, year),
                     local.tm_hour * 60 + local.tm_min};
}

template <typename Probe>
bool LocalClock::Offset(Offsets& offsets, std::int64_t second, Probe&& probe, int& offset,
                        std::int64_t& from, std::int64_t& to) {
  // Times asked one after another mostly fall between the same two changes.
  if (second >= offsets.sameFrom && second < offsets.sameTo) {
    offset = offsets.sameOffset;
    from = offsets.sameFrom;
    to = offsets.sameTo;
    return true;
  }
  // Equal bounds tell the caller that the offset holds for this second alone; they stay so on each
  // path that asks the probe directly.
  from = to = 0;
  // The shift rounds down for negative seconds too, so second -1 is in stretch -1, which ends just
  // before 0.
  const std::int64_t key = second >> kStretchBits;
  const Stretch* stretch = offsets.lastKey == key ? offsets.last : nullptr;
  if (stretch == nullptr) {
    auto found = offsets.stretches.find(key);
    if (found == offsets.stretches.end()) {
      // The first 1,023 questions about a stretch go straight to the probe; the 1,024th finds its
      // changes, and the count is then dropped.
      if (++offsets.asked[key] < kAskedBeforeLookup) return probe(second, offset);
      offsets.asked.erase(key);
      found = offsets.stretches.emplace(key, FindChanges(key, probe)).first;
    }
    offsets.lastKey = key;
    // The pointer stays good as stretches are added, because an unordered_map does not move its
    // elements when it grows.
    stretch = offsets.last = &found->second;
  }
  if (!stretch->lookedUp) return probe(second, offset);
  from = key << kStretchBits;
  to = (key + 1) << kStretchBits;
  offset = stretch->first;
  // The changes are in ascending order, so the last one not after `second` gives the offset and
  // the next one ends the range. With changes at 100 and 200, second 150 gets the offset set at
  // 100 and the range 100 to 200. A range never reaches beyond its stretch, even if the offset
  // goes on unchanged.
  for (const auto& [at, value] : stretch->changes) {
    if (second < at) {
      to = at;
      break;
    }
    offset = value;
    from = at;
  }
  offsets.sameFrom = from;
  offsets.sameTo = to;
  offsets.sameOffset = offset;
  return true;
}

// Walks the stretch in four-hour steps and halves each step whose two ends differ. One failed
// probe clears `lookedUp`; whatever was gathered by then is not read, and Offset asks directly for
// that stretch from then on.
template <typename Probe>
LocalClock::Stretch LocalClock::FindChanges(std::int64_t key, Probe&& probe) {
  Stretch stretch;
  const std::int64_t begin = key << kStretchBits, end = (key + 1) << kStretchBits;
  int before = 0;
  stretch.lookedUp = probe(begin, before);
  stretch.first = before;
  for (std::int64_t at = begin; stretch.lookedUp && at < end;) {
    // A stretch is no whole number of steps, so the last one is cut short at its end.
    const std::int64_t next = std::min(at + kProbeEvery, end);
    int after = 0;
    stretch.lookedUp = probe(next, after);
    if (stretch.lookedUp && after != before) {
      // The first second with the new offset.
      std::int64_t low = at, high = next;
      // `low` keeps the old offset and `high` the new one until they are one second apart; four
      // hours take about 14 halvings. A third offset in between means two changes in one step,
      // which halving cannot separate, so the stretch is given up.
      while (stretch.lookedUp && high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        int there = 0;
        stretch.lookedUp = probe(middle, there) && (there == before || there == after);
        (there == after ? high : low) = middle;
      }
      stretch.changes.emplace_back(high, after);
      before = after;
    }
    at = next;
  }
  return stretch;
}

// `zone` must not be null: null equals the initial `lastZone_`, and `lastZoneOffsets_` would then
// never be set.
int LocalClock::ZoneOffset(const icaltimezone* zone, std::int64_t wallSecond, std::int64_t& from,
                           std::int64_t& to) {
  auto* icalZone = const_cast<icaltimezone*>(zone);
  const auto probe = [icalZone](std::int64_t second, int& offset) {
    icaltimetype at = WallAt(second);
    int daylight = 0;
    offset = icaltimezone_get_utc_offset(icalZone, &at, &daylight);
    return true;
  };
  if (zone != lastZone_) {
    lastZone_ = zone;
    lastZoneOffsets_ = &zones_[zone];
  }
  int offset = 0;
  // The result can be ignored, because Offset fails only when its probe does and this one always
  // succeeds.
  Offset(*lastZoneOffsets_, wallSecond, probe, offset, from, to);
  return offset;
}

std::int64_t LocalClock::InstantOf(const icaltimetype& wall, const icaltimezone* zone) {
  if (zone == nullptr || zone == icaltimezone_get_utc_timezone() || wall.is_date ||
      !IsRealTime(wall)) {
    return bn::InstantOf(wall, zone);
  }
  const std::int64_t wallSecond = WallSecond(DateToJulian(wall.month, wall.day, wall.year), wall);
  std::int64_t from = 0, to = 0;
  return wallSecond - ZoneOffset(zone, wallSecond, from, to);
}

std::optional<LocalMoment> LocalClock::ToLocal(const icaltimetype& wall, const icaltimezone* zone) {
  // Times that need no lookup, or are not real, get the plain function's answer, so both ways
  // agree on them.
  if (zone == nullptr || wall.is_date || !IsRealTime(wall)) return bn::ToLocal(wall, zone);
  Span span;
  return ToLocal(DateToJulian(wall.month, wall.day, wall.year), wall, zone, span);
}

// Only the clock fields of `timeOfDay` count; its date is ignored in favour of `day`, which lets a
// series reuse one time for many days.
std::int64_t LocalClock::WallSecond(JulianDay day, const icaltimetype& timeOfDay) {
  return (std::int64_t{day} - kJulian01011970) * kSecondsPerDay + timeOfDay.hour * 3600 +
         timeOfDay.minute * 60 + timeOfDay.second;
}

std::optional<LocalMoment> LocalClock::Span::At(std::int64_t wallSecond) const {
  // With a shift of 3600, 23:30 on 01/01/1970 is 84600 + 3600 = 88200: one day and 1800 seconds,
  // so minute 30 of the next day.
  const std::int64_t localSecond = wallSecond + shift;
  const std::int64_t localDays = FloorDiv(localSecond, kSecondsPerDay);
  const auto localDay = static_cast<JulianDay>(localDays + kJulian01011970);
  if (localDay < kFirstDay || localDay > kLastDay) return std::nullopt;
  return LocalMoment{localDay, static_cast<int>((localSecond - localDays * kSecondsPerDay) / 60)};
}

std::optional<LocalMoment> LocalClock::ToLocal(JulianDay day, const icaltimetype& timeOfDay,
                                               const icaltimezone* zone, Span& span) {
  // Emptied first, so that a span left from an earlier call is not taken for this one when the
  // time is converted directly.
  span = Span{};
  const auto direct = [&] {
    icaltimetype wall = timeOfDay;
    JulianToDate(day, wall.month, wall.day, wall.year);
    return bn::ToLocal(wall, zone);
  };
  if (zone == nullptr || timeOfDay.is_date || day < kFirstDay || day > kLastDay) return direct();
  const std::int64_t wallSecond = WallSecond(day, timeOfDay);
  // UTC has one offset for ever.
  std::int64_t zoneFrom = INT64_MIN, zoneTo = INT64_MAX;
  const int zoneOffset =
      zone != icaltimezone_get_utc_timezone() ? ZoneOffset(zone, wallSecond, zoneFrom, zoneTo) : 0;
  const std::int64_t instant = wallSecond - zoneOffset;
  int localOffset = 0;
  std::int64_t localFrom = 0, localTo = 0;
  if (!Offset(local_, instant, LocalOffset, localOffset, localFrom, localTo)) return direct();
  Span around;
  // From a zone at -18000 to a local clock at +3600 the shift is 21600, which turns 09:00 into
  // 15:00.
  around.shift = localOffset - zoneOffset;
  if (zoneFrom < zoneTo && localFrom < localTo) {
    // The local offset's seconds, as wall seconds of the zone.
    around.from = std::max(zoneFrom, localFrom + zoneOffset);
    around.to = std::min(zoneTo, localTo + zoneOffset);
  }
  // If either offset was asked directly, `around` is still empty and the caller gets no span to
  // reuse, but the shift is right for this one second, so the moment is still computed from it.
  if (around.Holds(wallSecond)) span = around;
  return around.At(wallSecond);
}

}  // namespace bn
