#pragma once
// An off-screen page of cells, written like the screen, shown rising from the
// bottom or through a ScrollWindow.

#include "platform/screen/CellGrid.h"

namespace bn {

class Console;

class DisplayPage : public CellGrid {
 public:
  DisplayPage(int width, int height, TextAttribute clearAttr)
      : CellGrid(width, height, Cell{' ', clearAttr}), clearAttr_(clearAttr) {}

  // The colour the page was cleared in; a scroll window shows the cells
  // beyond the page as blanks of this colour.
  TextAttribute ClearAttr() const { return clearAttr_; }

 private:
  TextAttribute clearAttr_;
};

// In `steps` steps `ms` apart, step n copies the page's first n rows to the
// screen's last n rows (page and screen of the same size), until the whole
// page stands on the screen.
void ShowRisingFromBottom(Console& console, const DisplayPage& page, int steps = 25, int ms = 50);

}  // namespace bn
