#pragma once
// A framed window that shows part of a DisplayPage. Up/Down scroll one row,
// PgUp/PgDn one window height, Ctrl-PgUp/Ctrl-PgDn go to the first and last
// rows, Left/Right one column, Home/End to the left and right edges. Up, PgUp,
// Left, Home, Ctrl-PgUp stop at the page's first row or column; Down and PgDn
// stop when the page's last row is the window's top row, Right when the last
// column is its leftmost; Ctrl-PgDn and End bring the last row or column to
// the window's bottom or right edge. Cells beyond the page are blank. F5,
// Ctrl-F5 and Alt-F5 as for any Window. The run ends on Esc or a click on the
// close mark; F10 does not end it.

#include <memory>
#include <string>

#include "platform/input/KeyCode.h"
#include "platform/ui/DisplayPage.h"

namespace bn {

struct ScrollWindowOptions {
  Rect area{1, 1, 80, 25};
  Rect limits{1, 1, 80, 25};
  LineStyle frame = LineStyle::kSingle;
  std::string title{};
};

class ScrollWindow {
 public:
  ScrollWindow(Console& console, const DisplayPage& page, ScrollWindowOptions options);
  ~ScrollWindow();
  ScrollWindow(const ScrollWindow&) = delete;
  ScrollWindow& operator=(const ScrollWindow&) = delete;

  // Draws, runs until Esc or 600, removes; returns the ending code.
  KeyCode Run();

  // Page row and column (from 1) in the window's top-left inside cell.
  int TopRow() const;
  int LeftColumn() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bn
