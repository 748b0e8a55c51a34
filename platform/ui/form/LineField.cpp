/*
 * Edits one line of text around a cursor and shows a window of it that starts at offset_. A typed
 * character is tried on a copy that Allows must accept, while erasing and Assign skip that check.
 * Each key or click the field uses ends in KeepCursorInView, so offset_ stays at or before
 * cursor_. Draw and CursorCell rely on this.
 */
#include "platform/ui/form/LineField.h"

#include <algorithm>

namespace bn {

// At least one cell, since CursorCell and KeepCursorInView work with width_ - 1.
LineField::LineField(FieldPlace place, int width, std::size_t maxLength)
    : place_(std::move(place)), width_(std::max(1, width)), maxLength_(maxLength) {}

void LineField::Draw(Screen& screen, const Theme& theme, bool active) const {
  if (!place_.label.empty()) {
    const int labelX = place_.x - static_cast<int>(place_.label.size()) - 1;
    screen.WriteAt(labelX, place_.y, theme.labelText, place_.label);
  }
  std::string shown = text_.substr(std::min(offset_, text_.size()));
  // Padding to the full width wipes what a longer text left in the cells.
  shown.resize(static_cast<std::size_t>(width_), ' ');
  screen.WriteAt(place_.x, place_.y, active ? theme.fieldActive : theme.fieldNormal, shown);
}

std::optional<std::pair<int, int>> LineField::CursorCell() const {
  // Past the last cell (a full field) the cursor stays on the last one.
  const int column = std::min(static_cast<int>(cursor_ - offset_), width_ - 1);
  return std::pair{place_.x + column, place_.y};
}

ItemResult LineField::HandleKey(KeyCode code) {
  if (key::IsCharacter(code) && code >= key::kSpace) {
    if (text_.size() < maxLength_) {
      std::string candidate = text_;
      candidate.insert(cursor_, 1, static_cast<char>(code));
      if (Allows(candidate)) {
        text_ = std::move(candidate);
        ++cursor_;
      }
    }
  } else if (code == key::kBackspace) {
    if (cursor_ > 0) text_.erase(--cursor_, 1);
  } else if (code == key::kDel) {
    if (cursor_ < text_.size()) text_.erase(cursor_, 1);
  } else if (code == key::kLeft) {
    if (cursor_ > 0) --cursor_;
  } else if (code == key::kRight) {
    if (cursor_ < text_.size()) ++cursor_;
  } else if (code == key::kHome) {
    cursor_ = 0;
  } else if (code == key::kEnd) {
    cursor_ = text_.size();
  } else {
    return ItemResult::kIgnored;
  }
  KeepCursorInView();
  return ItemResult::kHandled;
}

ItemResult LineField::HandleClick(int x, int /*y*/) {
  // x must lie in the field, as a negative difference would wrap; a click past the text puts the
  // cursor after its last character.
  cursor_ = std::min(text_.size(), offset_ + static_cast<std::size_t>(x - place_.x));
  KeepCursorInView();
  return ItemResult::kHandled;
}

bool LineField::Contains(int x, int y) const {
  return y == place_.y && x >= place_.x && x < place_.x + width_;
}

void LineField::Activate() {
  cursor_ = 0;
  KeepCursorInView();
}

void LineField::Clear() {
  text_.clear();
  cursor_ = 0;
  offset_ = 0;
}

void LineField::Assign(std::string_view text) {
  text_ = std::string(text.substr(0, maxLength_));
  cursor_ = 0;
  offset_ = 0;
}

void LineField::KeepCursorInView() {
  // A field whose whole text fits its cells never scrolls; only a longer
  // one moves so that the cursor (which may stand after the last character)
  // stays in view.
  if (maxLength_ <= static_cast<std::size_t>(width_)) {
    offset_ = 0;
    return;
  }
  const std::size_t last = static_cast<std::size_t>(width_ - 1);
  // Scrolling left comes first, so the unsigned subtraction below cannot wrap. With 5 cells,
  // offset 0 and the cursor at 5, last is 4 and the offset becomes 1.
  if (cursor_ < offset_) offset_ = cursor_;
  if (cursor_ - offset_ > last) offset_ = cursor_ - last;
}

}  // namespace bn
