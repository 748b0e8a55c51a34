/*
 * Splits a text marked with tildes into what is shown and where its hot letter stands, and draws
 * it in two passes, the second recolouring that one cell.
 */
#include "platform/ui/form/HotText.h"

#include "platform/input/KeyCode.h"

namespace bn {

HotText HotText::Parse(std::string_view text) {
  HotText result;
  bool inside = false;
  for (const char c : text) {
    if (c == '~') {
      inside = !inside;
      continue;
    }
    // Just the first character inside tildes becomes hot: " ~S~ave " gives " Save ", index 1 and
    // 'S'.
    if (inside && result.hotIndex < 0) {
      result.hotIndex = static_cast<int>(result.shown.size());
      const char letter = key::AsciiLetter(static_cast<unsigned char>(c));
      result.hotLetter = letter != 0 ? letter : c;
    }
    result.shown.push_back(c);
  }
  return result;
}

void HotText::Draw(CellGrid& grid, int x, int y, TextAttribute attribute,
                   TextAttribute hotAttribute) const {
  grid.WriteAt(x, y, attribute, shown);
  if (hotIndex >= 0) {
    grid.WriteAt(x + hotIndex, y, hotAttribute,
                 shown.substr(static_cast<std::size_t>(hotIndex), 1));
  }
}

}  // namespace bn
