/*
 * Holds a page of character cells row by row in one vector and draws text, fills, frames and
 * copies into it. Coordinates start at 1 and are clipped: single cells pass through Put, which
 * drops those outside, while WriteAt and SetAttrArea check their ranges first and index the vector
 * directly. There are no layers, so whatever is drawn last stays, and the box methods depend on
 * that order.
 */
#include "platform/screen/CellGrid.h"

#include <algorithm>

namespace bn {

// Values follow the field order of FrameChars. kBlank gives spaces, so a blank frame erases the
// cells under it.
FrameChars FrameFor(LineStyle style) {
  switch (style) {
    case LineStyle::kSingle:
      return {218, 191, 192, 217, 196, 179};
    case LineStyle::kDouble:
      return {201, 187, 200, 188, 205, 186};
    case LineStyle::kBlank:
      break;
  }
  return {' ', ' ', ' ', ' ', ' ', ' '};
}

CellGrid::CellGrid(int width, int height, Cell fill)
    : width_(width), height_(height), cells_(static_cast<std::size_t>(width * height), fill) {}

Cell CellGrid::At(int x, int y) const {
  // The attribute is 0 here, unlike the 7 of a default Cell.
  if (!Inside(x, y)) return Cell{' ', 0};
  // On a grid 80 wide, (3, 2) is index 1 * 80 + 2 = 82.
  return cells_[static_cast<std::size_t>((y - 1) * width_ + (x - 1))];
}

void CellGrid::Put(int x, int y, Cell cell) {
  if (Inside(x, y)) cells_[static_cast<std::size_t>((y - 1) * width_ + (x - 1))] = cell;
}

void CellGrid::PutChar(int x, int y, std::uint8_t ch, TextAttribute attribute) {
  Put(x, y, Cell{ch, attribute});
}

void CellGrid::WriteAt(int x, int y, TextAttribute attribute, std::string_view text) {
  if (y < 1 || y > height_) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int cx = x + static_cast<int>(i);
    if (cx > width_) break;
    // Text starting left of the grid loses only its hidden part: "HELLO" at x = -1 shows "LLO"
    // from column 1.
    if (cx < 1) continue;
    Cell& cell = cells_[static_cast<std::size_t>((y - 1) * width_ + (cx - 1))];
    cell.ch = static_cast<std::uint8_t>(text[i]);
    if (attribute != 0) cell.attr = attribute;
  }
}

void CellGrid::WriteCentred(int y, TextAttribute attribute, std::string_view text) {
  // Ten characters on 80 columns start at 35; text wider than the grid starts at 1 and loses its
  // right end.
  const int x = std::max(1, (width_ - static_cast<int>(text.size())) / 2);
  WriteAt(x, y, attribute, text);
}

// Corners are inclusive and clamped to the grid; a reversed range fills nothing, which lets the
// box methods pass an empty interior.
void CellGrid::FillArea(int x1, int y1, int x2, int y2, TextAttribute attribute,
                        std::uint8_t ch) {
  for (int y = std::max(1, y1); y <= std::min(height_, y2); ++y) {
    for (int x = std::max(1, x1); x <= std::min(width_, x2); ++x) Put(x, y, Cell{ch, attribute});
  }
}

void CellGrid::SetAttrArea(int x1, int y1, int x2, int y2, TextAttribute attribute) {
  for (int y = std::max(1, y1); y <= std::min(height_, y2); ++y) {
    for (int x = std::max(1, x1); x <= std::min(width_, x2); ++x) {
      cells_[static_cast<std::size_t>((y - 1) * width_ + (x - 1))].attr = attribute;
    }
  }
}

// The edge loops leave out the corners, which are put last. If the box is one column or row thick,
// corners coincide and the later one stays.
void CellGrid::DrawBox(int x1, int y1, int x2, int y2, TextAttribute attribute,
                       LineStyle style) {
  const FrameChars f = FrameFor(style);
  for (int x = x1 + 1; x < x2; ++x) {
    PutChar(x, y1, f.horizontal, attribute);
    PutChar(x, y2, f.horizontal, attribute);
  }
  for (int y = y1 + 1; y < y2; ++y) {
    PutChar(x1, y, f.vertical, attribute);
    PutChar(x2, y, f.vertical, attribute);
  }
  PutChar(x1, y1, f.topLeft, attribute);
  PutChar(x2, y1, f.topRight, attribute);
  PutChar(x1, y2, f.bottomLeft, attribute);
  PutChar(x2, y2, f.bottomRight, attribute);
}

void CellGrid::FillBox(int x1, int y1, int x2, int y2, TextAttribute attribute,
                       LineStyle style) {
  FillArea(x1 + 1, y1 + 1, x2 - 1, y2 - 1, attribute, ' ');
  DrawBox(x1, y1, x2, y2, attribute, style);
}

void CellGrid::TitledBox(int x1, int y1, int x2, int y2, LineStyle style, TextAttribute border,
                         TextAttribute titleAttr, TextAttribute inside, std::string_view title) {
  FillArea(x1 + 1, y1 + 1, x2 - 1, y2 - 1, inside, ' ');
  DrawBox(x1, y1, x2, y2, border, style);
  if (!title.empty()) {
    // The title goes over the finished border: in a box from 10 to 29, six characters start at 10
    // + (20 - 6) / 2 = 17. A title longer than the box starts at x1.
    const int width = x2 - x1 + 1;
    WriteAt(x1 + std::max(0, (width - static_cast<int>(title.size())) / 2), y1, titleAttr,
            title);
  }
}

void CellGrid::HorizLine(int x1, int x2, int y, TextAttribute attribute, LineStyle style) {
  const std::uint8_t ch = FrameFor(style).horizontal;
  for (int x = x1; x <= x2; ++x) PutChar(x, y, ch, attribute);
}

void CellGrid::VertLine(int x, int y1, int y2, TextAttribute attribute, LineStyle style) {
  const std::uint8_t ch = FrameFor(style).vertical;
  for (int y = y1; y <= y2; ++y) PutChar(x, y, ch, attribute);
}

void CellGrid::Blit(const CellGrid& source, int sx, int sy, int width, int height, int dx,
                    int dy) {
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      // Without this test, At would supply blanks and wipe target cells that have no source. Rows
      // go top to bottom, so a grid copied downward onto itself would reread rows already
      // overwritten.
      if (source.Inside(sx + col, sy + row)) Put(dx + col, dy + row, source.At(sx + col, sy + row));
    }
  }
}

std::string CellGrid::RowText(int y) const { return Text(1, y, width_); }

// Columns outside the grid read as spaces, so the result has exactly `length` characters, or none
// for a negative length.
std::string CellGrid::Text(int x, int y, int length) const {
  std::string out;
  out.reserve(static_cast<std::size_t>(std::max(0, length)));
  for (int i = 0; i < length; ++i) out.push_back(static_cast<char>(At(x + i, y).ch));
  return out;
}

}  // namespace bn
