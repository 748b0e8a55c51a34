/*
 * Takes typed text when each byte has code 32 or more and passes the caller's test, if one was
 * given.
 */
#include "platform/ui/form/TextFieldItem.h"

#include <algorithm>

namespace bn {

TextFieldItem::TextFieldItem(FieldPlace place, int width, std::size_t maxLength, Accepts accepts)
    : LineField(std::move(place), width, maxLength), accepts_(std::move(accepts)) {}

bool TextFieldItem::Allows(std::string_view candidate) const {
  return std::all_of(candidate.begin(), candidate.end(), [this](char c) {
    // Unsigned, so that codes from 128 up do not turn negative and fail the comparison.
    const auto code = static_cast<std::uint8_t>(c);
    return code >= 32 && (!accepts_ || accepts_(code));
  });
}

}  // namespace bn
