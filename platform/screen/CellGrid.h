#pragma once
// A rectangle of cells with the drawing operations every screen of the program
// uses. The screen itself and off-screen display pages are both cell grids.

#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/Cell.h"

namespace bn {

// Frame styles of boxes and lines.
enum class LineStyle { kBlank = 0, kSingle = 1, kDouble = 2 };

class CellGrid {
 public:
  CellGrid(int width, int height, Cell fill = {});

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Inside(int x, int y) const { return x >= 1 && x <= width_ && y >= 1 && y <= height_; }

  // Columns and rows from 1; reading outside gives a blank cell, writing
  // outside is ignored, so callers may clip freely.
  Cell At(int x, int y) const;
  void Put(int x, int y, Cell cell);
  void PutChar(int x, int y, std::uint8_t ch, TextAttribute attribute);

  // Text from (x, y) on one row, cut at the right edge; attribute 0 keeps the
  // colours already in the cells.
  void WriteAt(int x, int y, TextAttribute attribute, std::string_view text);
  // From column (width - length) / 2, at least 1.
  void WriteCentred(int y, TextAttribute attribute, std::string_view text);
  void FillArea(int x1, int y1, int x2, int y2, TextAttribute attribute, std::uint8_t ch);
  void SetAttrArea(int x1, int y1, int x2, int y2, TextAttribute attribute);
  // Frame only; the inside is left as it is.
  void DrawBox(int x1, int y1, int x2, int y2, TextAttribute attribute, LineStyle style);
  // Frame and inside (spaces), both in `attribute`.
  void FillBox(int x1, int y1, int x2, int y2, TextAttribute attribute, LineStyle style);
  // Frame in `border`, inside spaces in `inside`, the title in the top border
  // starting at x1 + (width - length) / 2, in `titleAttr`.
  void TitledBox(int x1, int y1, int x2, int y2, LineStyle style, TextAttribute border,
                 TextAttribute titleAttr, TextAttribute inside, std::string_view title);
  void HorizLine(int x1, int x2, int y, TextAttribute attribute, LineStyle style);
  void VertLine(int x, int y1, int y2, TextAttribute attribute, LineStyle style);

  // Copies a rectangle of `source` with its top-left at (sx, sy) to (dx, dy).
  void Blit(const CellGrid& source, int sx, int sy, int width, int height, int dx, int dy);

  // The characters of one row as bytes (for tests and diagnostics).
  std::string RowText(int y) const;
  std::string Text(int x, int y, int length) const;

  const std::vector<Cell>& Cells() const { return cells_; }
  bool operator==(const CellGrid&) const = default;

 private:
  int width_;
  int height_;
  std::vector<Cell> cells_;
};

// Box-drawing characters of code page 437.
struct FrameChars {
  std::uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};
FrameChars FrameFor(LineStyle style);

}  // namespace bn
