/*
 * Shows a titled group of check boxes and keeps which are checked and which one is highlighted.
 * Keys and clicks change only that state, and Draw later puts it on the screen. RowOf ties the
 * parts together: drawing, the cursor and clicks all use it to match a box to its row. Most of the
 * drawing keeps the colours already on the screen, so what lies under the group must be painted
 * before it.
 */
#include "platform/ui/form/CheckBoxGroupItem.h"

namespace bn {
namespace {

constexpr int kTitleOffset = 2;  // from the area's left edge
constexpr int kBoxOffset = 2;
constexpr const char* kChecked = "[X] ";
constexpr const char* kUnchecked = "[ ] ";
constexpr int kMarkOffset = 1;  // the X inside the brackets, where the cursor stands

// Draws a line character keeping the colours already in the cell.
void PutKeepingColour(Screen& screen, int x, int y, std::uint8_t ch) {
  screen.PutChar(x, y, ch, screen.At(x, y).attr);
}

// A hot letter keeps the background of the screen the group sits on and
// takes the foreground hot letters have in menus.
TextAttribute HotLetterOn(TextAttribute under, const Theme& theme) {
  return attr::Make(attr::Foreground(theme.menuHotLetter), attr::Background(under));
}

}  // namespace

CheckBoxGroupItem::CheckBoxGroupItem(Rect area, std::string title, std::string hint)
    : area_(area), title_(std::move(title)), hint_(std::move(hint)) {}

void CheckBoxGroupItem::AddBox(std::string text, bool checked) {
  boxes_.push_back({HotText::Parse(text), checked});
}

// An index past the last box reads as unchecked, and SetChecked ignores one.
bool CheckBoxGroupItem::Checked(std::size_t index) const {
  return index < boxes_.size() && boxes_[index].checked;
}

void CheckBoxGroupItem::SetChecked(std::size_t index, bool checked) {
  if (index < boxes_.size()) boxes_[index].checked = checked;
}

void CheckBoxGroupItem::Draw(Screen& screen, const Theme& theme, bool active) const {
  const FrameChars f = FrameFor(LineStyle::kSingle);
  // Asks whether the row after the last box is still inside the area. With the top at row 5 and
  // three boxes in rows 6 to 8, RowOf(3) is 9, so the frame appears when y2 is 9 or more;
  // otherwise only the top rule is drawn.
  const bool framed = RowOf(boxes_.size()) <= area_.y2;
  for (int x = area_.x1; x <= area_.x2; ++x) PutKeepingColour(screen, x, area_.y1, f.horizontal);
  if (framed) {
    PutKeepingColour(screen, area_.x1, area_.y1, f.topLeft);
    PutKeepingColour(screen, area_.x2, area_.y1, f.topRight);
    for (int y = area_.y1 + 1; y < area_.y2; ++y) {
      PutKeepingColour(screen, area_.x1, y, f.vertical);
      PutKeepingColour(screen, area_.x2, y, f.vertical);
    }
    for (int x = area_.x1 + 1; x < area_.x2; ++x) {
      PutKeepingColour(screen, x, area_.y2, f.horizontal);
    }
    PutKeepingColour(screen, area_.x1, area_.y2, f.bottomLeft);
    PutKeepingColour(screen, area_.x2, area_.y2, f.bottomRight);
  }
  // Written after the rule, whose line characters it replaces.
  screen.WriteAt(area_.x1 + kTitleOffset, area_.y1, theme.labelText, title_);

  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    const int y = RowOf(i);
    // Boxes that fall below the area are not drawn.
    if (y > area_.y2) break;
    const int x = area_.x1 + kBoxOffset;
    // Only the mark is lit: the texts keep the colours of the screen under
    // them, which a lit look would overwrite.
    const bool lit = active && i == highlighted_;
    screen.WriteAt(x, y, lit ? theme.fieldActive : theme.fieldNormal,
                   boxes_[i].checked ? kChecked : kUnchecked);
    const int textX = x + static_cast<int>(std::char_traits<char>::length(kChecked));
    const TextAttribute textAttr = theme.labelText;
    // Read before the text is drawn, and used for its background only. Drawing again over an
    // already coloured hot letter therefore gives the same result.
    const TextAttribute hotAttr = HotLetterOn(screen.At(textX, y).attr, theme);
    boxes_[i].text.Draw(screen, textX, y, textAttr, hotAttr);
  }
}

// Without boxes there is no mark for the cursor to stand in. Otherwise it is at x1 + 2 + 1,
// between the brackets.
std::optional<std::pair<int, int>> CheckBoxGroupItem::CursorCell() const {
  if (boxes_.empty()) return std::nullopt;
  return std::pair{area_.x1 + kBoxOffset + kMarkOffset, RowOf(highlighted_)};
}

// Does no range check: callers pass an index below boxes_.size(). The highlight moves along, so a
// following Space acts on the same box.
void CheckBoxGroupItem::Toggle(std::size_t index) {
  highlighted_ = index;
  boxes_[index].checked = !boxes_[index].checked;
}

ItemResult CheckBoxGroupItem::HandleKey(KeyCode code) {
  if (boxes_.empty()) return ItemResult::kIgnored;
  if (code == key::kSpace) {
    Toggle(highlighted_);
    return ItemResult::kHandled;
  }
  // The highlight stops at the first and last box instead of wrapping, and the key counts as
  // handled even when it can't move.
  if (code == key::kUp) {
    if (highlighted_ > 0) --highlighted_;
    return ItemResult::kHandled;
  }
  if (code == key::kDown) {
    if (highlighted_ + 1 < boxes_.size()) ++highlighted_;
    return ItemResult::kHandled;
  }
  if (const char letter = key::AsciiLetter(code)) {
    // If two boxes share a hot letter, the first one added gets it.
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
      if (boxes_[i].text.hotLetter == letter) {
        Toggle(i);
        return ItemResult::kHandled;
      }
    }
  }
  return ItemResult::kIgnored;
}

// A click on the title row or on a spare row toggles nothing but is still reported as handled.
ItemResult CheckBoxGroupItem::HandleClick(int /*x*/, int y) {
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    if (RowOf(i) == y) Toggle(i);
  }
  return ItemResult::kHandled;
}

// Unchecks every box, including those added as checked.
void CheckBoxGroupItem::Clear() {
  for (Box& box : boxes_) box.checked = false;
  highlighted_ = 0;
}

}  // namespace bn
