#pragma once
// A screen's fixed texts as a table: where each stands, in which colour.

#include <span>
#include <string_view>

#include "platform/screen/CellGrid.h"

namespace bn {

struct PlacedText {
  int x, y;  // x 0: centred on row y
  TextAttribute attribute;
  std::string_view text;
};

inline void WriteTexts(CellGrid& grid, std::span<const PlacedText> texts) {
  for (const PlacedText& t : texts) {
    if (t.x == 0) {
      grid.WriteCentred(t.y, t.attribute, t.text);
    } else {
      grid.WriteAt(t.x, t.y, t.attribute, t.text);
    }
  }
}

}  // namespace bn
