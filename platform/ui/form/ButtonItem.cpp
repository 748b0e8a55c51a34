/*
 * Draws a button and reports presses as kPressed without carrying out the action; the action code
 * is read separately through Action or PressAction.
 */
#include "platform/ui/form/ButtonItem.h"

namespace bn {

ButtonItem::ButtonItem(int x, int y, std::string text, int action, KeyCode altKey, std::string hint)
    : x_(x),
      y_(y),
      text_(HotText::Parse(text)),
      action_(action),
      altKey_(altKey),
      hint_(std::move(hint)) {}

void ButtonItem::Draw(Screen& screen, const Theme& theme, bool active) const {
  text_.Draw(screen, x_, y_, active ? theme.buttonActive : theme.buttonNormal,
             active ? theme.buttonActiveHot : theme.buttonHot);
}

ItemResult ButtonItem::HandleKey(KeyCode code) {
  if (code == key::kEnter || code == key::kSpace) return ItemResult::kPressed;
  return ItemResult::kIgnored;
}

// With x_ at 10 and a text width of 6, columns 10 to 15 count.
bool ButtonItem::Contains(int x, int y) const {
  return y == y_ && x >= x_ && x < x_ + text_.Width();
}

}  // namespace bn
