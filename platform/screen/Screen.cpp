/*
 * Writes text at a cursor held in absolute screen coordinates, with the text area deciding where
 * rows wrap, what scrolls and what a clear covers. Write puts characters down one by one and hands
 * over to NewLine at the right edge, which scrolls once the bottom row is reached. PlaceCursor
 * limits positions to the screen, GotoXY to the area.
 */
#include "platform/screen/Screen.h"

#include <algorithm>

namespace bn {

Screen::Screen() : CellGrid(kWidth, kHeight, Cell{' ', 7}) {}

Screen::State Screen::Save() const {
  State state;
  state.cells = static_cast<const CellGrid&>(*this);
  state.cursor = cursor_;
  state.textAttr = textAttr_;
  state.textArea = textArea_;
  return state;
}

void Screen::Restore(const State& state) {
  static_cast<CellGrid&>(*this) = state.cells;
  cursor_ = state.cursor;
  textAttr_ = state.textAttr;
  textArea_ = state.textArea;
}

void Screen::PlaceCursor(int x, int y) {
  cursor_.x = std::clamp(x, 1, kWidth);
  cursor_.y = std::clamp(y, 1, kHeight);
}

void Screen::SetTextArea(const Rect& area) {
  Rect r = area;
  r.x1 = std::clamp(r.x1, 1, kWidth);
  // The far edge is clamped from the near one, so at least one column is left: 90 to 95 becomes 80
  // to 80.
  r.x2 = std::clamp(r.x2, r.x1, kWidth);
  r.y1 = std::clamp(r.y1, 1, kHeight);
  r.y2 = std::clamp(r.y2, r.y1, kHeight);
  textArea_ = r;
  PlaceCursor(r.x1, r.y1);
}

void Screen::GotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > textArea_.Width() || y > textArea_.Height()) return;
  PlaceCursor(textArea_.x1 + x - 1, textArea_.y1 + y - 1);
}

void Screen::NewLine() {
  cursor_.x = textArea_.x1;
  if (cursor_.y < textArea_.y2) {
    ++cursor_.y;
    return;
  }
  // Scroll the text area up one row.
  for (int y = textArea_.y1; y < textArea_.y2; ++y) {
    for (int x = textArea_.x1; x <= textArea_.x2; ++x) Put(x, y, At(x, y + 1));
  }
  FillArea(textArea_.x1, textArea_.y2, textArea_.x2, textArea_.y2, textAttr_, ' ');
}

void Screen::Write(std::string_view text) {
  for (const char c : text) {
    if (c == '\r') {
      cursor_.x = textArea_.x1;
    } else if (c == '\n') {
      const int x = cursor_.x;
      NewLine();
      // NewLine goes to the left edge, so a line feed must put its column back.
      cursor_.x = x;
    } else {
      PutChar(cursor_.x, cursor_.y, static_cast<std::uint8_t>(c), textAttr_);
      if (cursor_.x < textArea_.x2) {
        ++cursor_.x;
      } else {
        // The wrap comes at once: filling the area's last cell already scrolls it.
        NewLine();
      }
    }
  }
}

void Screen::WriteLine(std::string_view text) {
  Write(text);
  NewLine();
}

void Screen::ClearTextArea() {
  FillArea(textArea_.x1, textArea_.y1, textArea_.x2, textArea_.y2, textAttr_, ' ');
  PlaceCursor(textArea_.x1, textArea_.y1);
}

void Screen::ClearToEndOfLine() {
  FillArea(cursor_.x, cursor_.y, textArea_.x2, cursor_.y, textAttr_, ' ');
}

}  // namespace bn
