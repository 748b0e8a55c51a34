/*
 * Draws a scroll bar into a window's border and tells which part of it a mouse position hits.
 * Drawing and hit test share Length and ThumbIndex, so a click is judged by the same cells that
 * were drawn. The object never changes after construction; a new position needs a new ScrollBar.
 */
#include "platform/ui/ScrollBar.h"

#include <algorithm>

namespace bn {
namespace {

struct BarGlyphs {
  std::uint8_t back, forward, track, thumb;
};
constexpr BarGlyphs kVerticalGlyphs{30, 31, 176, 178};    // up/down triangles
constexpr BarGlyphs kHorizontalGlyphs{17, 16, 176, 178};  // left/right triangles

}  // namespace

// A negative `last` becomes 0, which keeps the bounds of the clamp in ThumbIndex in order.
ScrollBar::ScrollBar(Orientation orientation, const Rect& frame, std::int64_t value,
                     std::int64_t last)
    : orientation_(orientation),
      frame_(frame),
      value_(value),
      last_(std::max<std::int64_t>(0, last)) {}

// The two corners of the frame are left out: a frame 25 rows high has a bar of 23 cells.
int ScrollBar::Length() const {
  return orientation_ == Orientation::kVertical ? frame_.Height() - 2 : frame_.Width() - 2;
}

int ScrollBar::CellX(int index) const {
  return orientation_ == Orientation::kVertical ? frame_.x2 : frame_.x1 + 1 + index;
}

int ScrollBar::CellY(int index) const {
  return orientation_ == Orientation::kVertical ? frame_.y1 + 1 + index : frame_.y2;
}

// The thumb stands on the track, between the arrows; -1 without a track.
int ScrollBar::ThumbIndex() const {
  const int track = Length() - 2;
  if (track < 1) return -1;
  const std::int64_t value = std::clamp<std::int64_t>(value_, 0, last_);
  // Multiplying before dividing keeps the fraction. With 21 track cells and last 100, value 50
  // gives 1 + 50 x 20 / 100 = 11; the final cell, 21, is reached only at value 100.
  return 1 + static_cast<int>(last_ == 0 ? 0 : value * (track - 1) / last_);
}

void ScrollBar::Draw(CellGrid& grid, TextAttribute attribute) const {
  const int length = Length();
  if (length < 2) return;
  const BarGlyphs& g = orientation_ == Orientation::kVertical ? kVerticalGlyphs : kHorizontalGlyphs;
  const int thumb = ThumbIndex();
  for (int i = 0; i < length; ++i) {
    std::uint8_t ch = i == thumb ? g.thumb : g.track;
    if (i == 0) ch = g.back;
    if (i == length - 1) ch = g.forward;
    grid.PutChar(CellX(i), CellY(i), ch, attribute);
  }
}

ScrollBar::Hit ScrollBar::HitAt(int x, int y) const {
  const int length = Length();
  if (length < 2) return Hit::kNone;
  int index = -1;
  if (orientation_ == Orientation::kVertical && x == frame_.x2) index = y - frame_.y1 - 1;
  if (orientation_ == Orientation::kHorizontal && y == frame_.y2) index = x - frame_.x1 - 1;
  if (index < 0 || index >= length) return Hit::kNone;
  if (index == 0) return Hit::kLineBack;
  if (index == length - 1) return Hit::kLineForward;
  const int thumb = ThumbIndex();
  // A bar of two cells has returned by now, so the thumb is never -1 here.
  if (index < thumb) return Hit::kPageBack;
  if (index > thumb) return Hit::kPageForward;
  return Hit::kNone;
}

}  // namespace bn
