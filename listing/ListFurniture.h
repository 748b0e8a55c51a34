#pragma once
// What the view and delete screens show around their list window: the
// light-shade background, a double line on row 22 and hint lines below it.

#include <string_view>
#include <vector>

#include "platform/screen/Screen.h"

namespace bn {

struct ListFurniture {
  struct Hint {
    int x, y;
    TextAttribute attr;
    std::string_view text;
  };
  std::vector<Hint> hints;

  void Draw(Screen& screen) const;
};

}  // namespace bn
