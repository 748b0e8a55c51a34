#pragma once
// A text with its hot letter between two tildes (" ~S~ave "), as buttons,
// check boxes and message-box buttons are given.

#include <string>
#include <string_view>

#include "platform/screen/CellGrid.h"

namespace bn {

struct HotText {
  std::string shown;   // without the tildes
  int hotIndex = -1;   // index of the hot letter in `shown`, -1 when none
  char hotLetter = 0;  // the hot letter upper-cased, 0 when none

  static HotText Parse(std::string_view text);
  int Width() const { return static_cast<int>(shown.size()); }
  // The text from (x, y) in `attribute`, its hot letter in `hotAttribute`.
  void Draw(CellGrid& grid, int x, int y, TextAttribute attribute,
            TextAttribute hotAttribute) const;
};

}  // namespace bn
