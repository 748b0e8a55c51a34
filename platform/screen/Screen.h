#pragma once
// The 80 x 25 PC text screen in memory: cells, the cursor, the current text
// colour and the text area ("window") that writing at the cursor and clearing
// use. Every drawing operation writes here; a terminal backend renders it.

#include <string_view>

#include "platform/screen/CellGrid.h"

namespace bn {

enum class CursorShape { kNormal, kBlock };

struct CursorState {
  int x = 1, y = 1;  // absolute column and row
  bool visible = true;
  CursorShape shape = CursorShape::kNormal;
  bool operator==(const CursorState&) const = default;
};

class Screen : public CellGrid {
 public:
  static constexpr int kWidth = 80;
  static constexpr int kHeight = 25;

  Screen();

  // Everything a widget must put back when it is removed.
  struct State {
    CellGrid cells{kWidth, kHeight};
    CursorState cursor;
    TextAttribute textAttr = 7;
    Rect textArea;
  };
  State Save() const;
  void Restore(const State& state);

  const CursorState& Cursor() const { return cursor_; }
  void CursorOff() { cursor_.visible = false; }
  // Shows the cursor in its normal (underline) shape.
  void CursorOn() {
    cursor_.visible = true;
    cursor_.shape = CursorShape::kNormal;
  }
  void SetCursorShape(CursorShape shape) { cursor_.shape = shape; }
  // Absolute position.
  void PlaceCursor(int x, int y);

  TextAttribute TextAttr() const { return textAttr_; }
  void SetTextAttr(TextAttribute a) { textAttr_ = a; }
  void SetTextColour(int foreground) {
    textAttr_ = static_cast<TextAttribute>((textAttr_ & 0x70) | (foreground & 0x8F));
  }
  void SetTextBackground(int background) {
    textAttr_ = static_cast<TextAttribute>((textAttr_ & 0x8F) | ((background & 7) << 4));
  }

  const Rect& TextArea() const { return textArea_; }
  // Makes the rectangle the text area and puts the cursor at its top-left.
  void SetTextArea(const Rect& area);
  // Position relative to the text area, from 1.
  void GotoXY(int x, int y);
  int WhereX() const { return cursor_.x - textArea_.x1 + 1; }
  int WhereY() const { return cursor_.y - textArea_.y1 + 1; }

  // Text at the cursor in the current text colour; wraps at the text area's
  // right edge and scrolls the area up past its bottom. CR returns to the
  // area's left edge, LF moves down a row.
  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});
  // Clears the text area in the current text colour; cursor to its top-left.
  void ClearTextArea();
  // Clears from the cursor to the end of its row inside the text area.
  void ClearToEndOfLine();

 private:
  void NewLine();

  CursorState cursor_;
  TextAttribute textAttr_ = 7;
  Rect textArea_{1, 1, kWidth, kHeight};
};

}  // namespace bn
