/*
 * Limits typing to digits with a leading minus and leaves the range check to Problem, since a
 * number half typed may still be too small.
 */
#include "platform/ui/form/NumberFieldItem.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace bn {
namespace {

constexpr const char* kOutOfRange = " The number you entered is out of range. ";
constexpr const char* kRangeIntro = " Enter a number in the following range: ";

std::optional<long> Parse(std::string_view text) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both checks are needed: an overflowing number or a lone minus gives an error, while text such
  // as "12x" stops early, with end before the last character.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

NumberFieldItem::NumberFieldItem(FieldPlace place, int width, long min, long max)
    : LineField(std::move(place), width, static_cast<std::size_t>(std::max(1, width))),
      min_(min),
      max_(max) {}

long NumberFieldItem::Value() const {
  return Parse(Content()).value_or(0);
}

std::vector<std::string> NumberFieldItem::Problem() const {
  if (Content().empty()) return {};
  // A lone minus is no number: it is refused like one out of range.
  const std::optional<long> value = Parse(Content());
  if (value && *value >= min_ && *value <= max_) return {};
  return {kOutOfRange, kRangeIntro, " " + std::to_string(min_) + " to " + std::to_string(max_)};
}

bool NumberFieldItem::Allows(std::string_view candidate) const {
  // The whole candidate is checked, not just the new character, so a 5 typed before "-3" is
  // refused: in "5-3" the minus is no longer first.
  for (std::size_t i = 0; i < candidate.size(); ++i) {
    const char c = candidate[i];
    if (std::isdigit(static_cast<unsigned char>(c))) continue;
    if (c == '-' && i == 0) continue;
    return false;
  }
  return true;
}

}  // namespace bn
