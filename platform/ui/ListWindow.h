#pragma once
// A window that shows the list of rows it is given, read-only or with tags.
// Cursor and page keys scroll it, Left/Right and Home/End scroll
// horizontally for rows wider than the window, F5 toggles between its area
// and its move limits, Ctrl-F5/Alt-F5 move and resize it. It ends on F10,
// Esc or a click on its close mark (600).
//
// Keys: Up/Down one row, PgUp/PgDn one window height, Ctrl-PgUp first row,
// Ctrl-PgDn last page, Left/Right one column, Home left edge, End right end of
// the text. A read-only list scrolls its text by them; a tagging list moves a
// highlight bar, scrolling where the bar leaves the window: Enter or Space
// toggles the highlighted row's tag and moves one row down (staying on the
// last), Alt-T tags all, Alt-U clears all.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/screen/CellGrid.h"

namespace bn {

class Console;

struct ListWindowOptions {
  std::string title{};
  Rect area{1, 1, 80, 25};
  Rect limits{1, 1, 80, 25};
  LineStyle frame = LineStyle::kSingle;
  bool tagging = false;
};

class ListWindow {
 public:
  ListWindow(Console& console, ListWindowOptions options);
  ~ListWindow();
  ListWindow(const ListWindow&) = delete;
  ListWindow& operator=(const ListWindow&) = delete;

  // The rows are not copied: `rows` (and what the views point to) must
  // outlive the run.
  void SetRows(const std::vector<std::string>& rows);
  void SetRows(const std::vector<std::string_view>& rows);

  // Draws the window, runs it until F10, Esc or 600 and removes it again
  // (the screen beneath, cursor and text area restored). Returns the code
  // that ended it.
  KeyCode Run();

  // The rows shown.
  std::size_t RowCount() const;
  std::string_view Row(std::size_t index) const;

  // Tag bit of the row at `index` (from 0), valid after Run.
  bool Tagged(std::size_t index) const;
  const std::vector<char>& Tags() const;
  // The highlighted row (of a tagging list; a read-only one has none and
  // gives the first row shown) and the first row and column shown (from 0),
  // as the run left them.
  std::size_t Highlighted() const;
  std::size_t TopRow() const;
  std::size_t LeftColumn() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bn
