#pragma once
// The values bellnotes-alarm's options take.

#include <optional>
#include <string_view>
#include <vector>

#include "alarm/LocalTime.h"

namespace bn {

// The furthest ahead a warning or a missed alarm may reach: the schedule
// holds this many days beyond today.
inline constexpr Instant kLongestAhead = 7 * kSecondsPerDay;

// A whole number of days, hours or minutes ("1d", "2h", "10m"), at most
// kLongestAhead; zero only where `zeroAllowed`.
std::optional<Instant> ParseSpan(std::string_view text, bool zeroAllowed);
// A comma-separated list of spans, none zero ("1d,2h,10m"); a span given
// twice counts once.
std::optional<std::vector<Instant>> ParseSpanList(std::string_view text);
// HH:MM or H:MM on the 24-hour clock, as a minute of the day.
std::optional<int> ParseClockTime(std::string_view text);

}  // namespace bn
