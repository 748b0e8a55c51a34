/*
 * Checks typed text against a picture, position by position, with one cell for each picture
 * character.
 */
#include "platform/ui/form/PictureFieldItem.h"

#include <cctype>

namespace bn {

// The base reads picture.size() before picture_ takes the string over, as bases are initialised
// first.
PictureFieldItem::PictureFieldItem(FieldPlace place, std::string picture, std::string allowed)
    : LineField(std::move(place), static_cast<int>(picture.size()), picture.size()),
      picture_(std::move(picture)),
      allowed_(std::move(allowed)) {}

bool PictureFieldItem::Allows(std::string_view candidate) const {
  if (candidate.size() > picture_.size()) return false;
  // An insertion shifts what follows, so each character is checked at its new place: with "*#", a
  // 5 typed before "A" is refused.
  for (std::size_t i = 0; i < candidate.size(); ++i) {
    const char c = candidate[i];
    if (static_cast<unsigned char>(c) < 32) return false;
    if (!allowed_.empty() && allowed_.find(c) == std::string::npos) return false;
    if (picture_[i] == '#' && !std::isdigit(static_cast<unsigned char>(c)) && c != '-' &&
        c != '.') {
      return false;
    }
  }
  return true;
}

}  // namespace bn
