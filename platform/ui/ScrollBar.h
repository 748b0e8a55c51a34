#pragma once
// The scroll bars that list and scroll windows draw into their frame: a
// vertical one in the right border, a horizontal one in the bottom border,
// each an arrow at both ends and a track with a thumb that shows where the
// view stands. A click on an arrow steps, on the track beside the thumb pages.

#include <cstdint>

#include "platform/screen/CellGrid.h"

namespace bn {

class ScrollBar {
 public:
  enum class Orientation { kVertical, kHorizontal };
  enum class Hit { kNone, kLineBack, kLineForward, kPageBack, kPageForward };

  // `value` runs from 0 to `last` (0 when there is nothing to scroll). Wide,
  // because a list may hold more rows than the thumb's arithmetic fits in int.
  ScrollBar(Orientation orientation, const Rect& frame, std::int64_t value, std::int64_t last);

  // Nothing is drawn when the border has no room for both arrows.
  void Draw(CellGrid& grid, TextAttribute attribute) const;
  Hit HitAt(int x, int y) const;

 private:
  // Cell `index` of the bar, from 0 (the back arrow).
  int CellX(int index) const;
  int CellY(int index) const;
  int Length() const;
  int ThumbIndex() const;

  Orientation orientation_;
  Rect frame_;
  std::int64_t value_;
  std::int64_t last_;
};

}  // namespace bn
