/*
 * Reads a field's number in one left-to-right pass, gathering digits in 64 bits and narrowing to
 * int after the sign is applied.
 */
#include "store/NumericText.h"

#include <climits>
#include <cstdint>

namespace bn {

int NumericTextValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Held at 2147483648 so endless digits cannot overflow; one above INT_MAX, so "-2147483648"
    // still gives INT_MIN.
    if (value > std::int64_t{INT_MAX} + 1) value = std::int64_t{INT_MAX} + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace bn
