#pragma once
// Times of a calendar as the local wall clock (the TZ of the process) shows
// them, one moment at a time: a zone's offset is taken for each moment, so a
// series that crosses a change to or from summer time lands where it really
// falls. The arithmetic is in 64 bits, so every year a reminder can hold
// converts.

#include <libical/ical.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/date/DateServices.h"

namespace bn {

// The years a date field of the program accepts (a typed year below 100
// reads as one of this century or the last).
inline constexpr int kFirstImportYear = 100;
inline constexpr int kLastImportYear = 9999;

struct LocalMoment {
  JulianDay day = 0;
  std::optional<int> minute;  // of the day; none for a whole day

  bool operator==(const LocalMoment&) const = default;
};

// The zone a TZID names: the calendar's own VTIMEZONE first, then the zones
// libical knows, also behind a vendor's prefix such as
// "/mozilla.org/20070129_1/America/New_York"; nothing when none does.
const icaltimezone* FindZone(icalcomponent* calendar, std::string_view tzid);

// Whether the date and time are ones a calendar can mean: a real day of a
// year from kFirstImportYear to kLastImportYear, hours 0-23, minutes 0-59.
bool IsRealTime(const icaltimetype& time);

// The seconds since 1970 (UTC) of a wall time in `zone`; a floating time
// (no zone) counts as if it were UTC, which keeps floating times comparable
// among themselves.
std::int64_t InstantOf(const icaltimetype& wall, const icaltimezone* zone);

// A wall time of `zone` on the local clock; a whole day and a floating time
// stay as they are. Nothing when the result leaves the years above.
std::optional<LocalMoment> ToLocal(const icaltimetype& wall, const icaltimezone* zone);

// ToLocal for the many occurrences of a series. A zone's offset changes at a
// few moments a year; where many times of one stretch of about a year are
// asked, the stretch's changes are found once (its offset probed every few
// hours, each change pinned to the second) and the times looked up in them.
// The local clock is looked up the same way, unless it counts leap seconds.
// This gives what ToLocal gives for every zone whose offset does not change
// twice within a few hours.
class LocalClock {
 public:
  std::optional<LocalMoment> ToLocal(const icaltimetype& wall, const icaltimezone* zone);
  // InstantOf, looked up the same way.
  std::int64_t InstantOf(const icaltimetype& wall, const icaltimezone* zone);

  // The wall seconds (since 01/01/1970 00:00 of the zone's clock) around a
  // time converted, in which neither the zone's offset nor the local one
  // changes: each of them is then that second plus `shift` on the local
  // clock. Empty where an offset was asked directly.
  struct Span {
    std::int64_t from = 0, to = 0;
    std::int64_t shift = 0;

    bool Holds(std::int64_t wallSecond) const { return wallSecond >= from && wallSecond < to; }
    // The local moment of a wall second the span holds.
    std::optional<LocalMoment> At(std::int64_t wallSecond) const;
  };
  // ToLocal for the wall time of `timeOfDay` on `day`, with the span around it.
  std::optional<LocalMoment> ToLocal(JulianDay day, const icaltimetype& timeOfDay,
                                     const icaltimezone* zone, Span& span);
  static std::int64_t WallSecond(JulianDay day, const icaltimetype& timeOfDay);

 private:
  // Offsets of one stretch: the offset at its start, then each change.
  struct Stretch {
    int first = 0;
    std::vector<std::pair<std::int64_t, int>> changes;  // from this second on, this offset
    bool lookedUp = true;                               // false: each time is asked directly
  };
  // The stretches of one clock, and how often each was asked before it was
  // worth finding its changes.
  struct Offsets {
    std::unordered_map<std::int64_t, Stretch> stretches;
    std::unordered_map<std::int64_t, int> asked;
    // The stretch asked last, which the next time is most often in.
    std::int64_t lastKey = 0;
    const Stretch* last = nullptr;
    // The seconds between the two changes around the time asked last.
    std::int64_t sameFrom = 0, sameTo = 0;
    int sameOffset = 0;
  };

  // `from` and `to` are the seconds around `second` with the same offset,
  // or equal where it was asked directly.
  template <typename Probe>
  static bool Offset(Offsets& offsets, std::int64_t second, Probe&& probe, int& offset,
                     std::int64_t& from, std::int64_t& to);
  // The offset of `zone` (not UTC) at a wall time, in seconds since 1970.
  int ZoneOffset(const icaltimezone* zone, std::int64_t wallSecond, std::int64_t& from,
                 std::int64_t& to);
  template <typename Probe>
  static Stretch FindChanges(std::int64_t key, Probe&& probe);

  std::unordered_map<const icaltimezone*, Offsets> zones_;  // by wall second
  const icaltimezone* lastZone_ = nullptr;
  Offsets* lastZoneOffsets_ = nullptr;
  Offsets local_;  // by second since 1970
};

}  // namespace bn
