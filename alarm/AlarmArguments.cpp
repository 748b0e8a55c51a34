/*
 * Turns option text into numbers: spans become seconds, a clock time becomes a minute of the day.
 * The parsers share one strict digit reader, and the list parser passes its pieces to the span
 * parser. Text that does not fit in full gives nullopt, never a partial value.
 */
#include "alarm/AlarmArguments.h"

#include <algorithm>

namespace bn {
namespace {

struct SpanUnit {
  char letter;
  Instant seconds;
};
constexpr SpanUnit kSpanUnits[] = {
    {'d', kSecondsPerDay}, {'h', kSecondsPerHour}, {'m', kSecondsPerMinute}};
// Bounds the product that ParseSpan forms before it checks kLongestAhead.
constexpr std::size_t kMostDigits = 6;

std::optional<Instant> Digits(std::string_view text) {
  if (text.empty() || text.size() > kMostDigits) return std::nullopt;
  Instant value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::optional<Instant> ParseSpan(std::string_view text, bool zeroAllowed) {
  if (text.empty()) return std::nullopt;
  for (const SpanUnit& unit : kSpanUnits) {
    if (text.back() != unit.letter) continue;
    // "10m" leaves "10", so 10 * 60 = 600 seconds; a bare "m" leaves nothing, which Digits
    // refuses.
    const std::optional<Instant> count = Digits(text.substr(0, text.size() - 1));
    if (!count || (*count == 0 && !zeroAllowed)) return std::nullopt;
    const Instant span = *count * unit.seconds;
    if (span > kLongestAhead) return std::nullopt;
    return span;
  }
  return std::nullopt;
}

std::optional<std::vector<Instant>> ParseSpanList(std::string_view text) {
  std::vector<Instant> spans;
  while (true) {
    const std::size_t comma = text.find(',');
    // Without a comma the npos length takes the rest. An empty piece, as in "1d,,2h" or after a
    // trailing comma, refuses the whole list.
    const std::optional<Instant> span = ParseSpan(text.substr(0, comma), false);
    if (!span) return std::nullopt;
    // Compared in seconds, so "60m,1h" keeps 3600 once.
    if (std::find(spans.begin(), spans.end(), *span) == spans.end()) spans.push_back(*span);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return spans;
}

std::optional<int> ParseClockTime(std::string_view text) {
  const std::size_t colon = text.find(':');
  // Minutes need exactly two digits: "9:05" gives 545, "9:5" is refused.
  if (colon == std::string_view::npos || colon == 0 || colon > 2 || text.size() != colon + 3) {
    return std::nullopt;
  }
  const std::optional<Instant> hour = Digits(text.substr(0, colon));
  const std::optional<Instant> minute = Digits(text.substr(colon + 1));
  if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
  return static_cast<int>(*hour * 60 + *minute);
}

}  // namespace bn
