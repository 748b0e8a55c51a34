#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/ui/ScrollBar.h"

namespace bn {
namespace {

constexpr std::uint8_t kTrack = 176, kThumb = 178;

// The vertical bar in the right border of a 12-row frame: arrows on rows 2
// and 11, a track of eight cells between them.
int ThumbRow(std::int64_t value, std::int64_t last) {
  const Rect frame{1, 1, 10, 12};
  CellGrid grid(10, 12);
  ScrollBar(ScrollBar::Orientation::kVertical, frame, value, last).Draw(grid, 0x1F);
  int row = 0;
  for (int y = 3; y <= 10; ++y) {
    const std::uint8_t ch = grid.At(10, y).ch;
    EXPECT_TRUE(ch == kTrack || ch == kThumb) << "row " << y;
    if (ch == kThumb) {
      EXPECT_EQ(row, 0) << "a second thumb on row " << y;
      row = y;
    }
  }
  return row;
}

TEST(ScrollBarTest, ThumbStandsInProportionEvenForListsOfMillionsOfRows) {
  struct Case {
    std::int64_t value, last;
    int row;
  };
  const Case cases[] = {
      {0, 0, 3},
      {0, 99, 3},
      {99, 99, 10},
      {50, 99, 6},
      {-5, 99, 3},    // clamped to the first row
      {500, 99, 10},  // and to the last
      // Past about 307 million rows (107 million in a taller window) the
      // product overflowed int.
      {400'000'000, 500'000'000, 8},
      {499'999'999, 500'000'000, 9},
      {3'000'000'000, 3'000'000'000, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " of " + std::to_string(c.last));
    EXPECT_EQ(ThumbRow(c.value, c.last), c.row);
  }
}

TEST(ScrollBarTest, ClicksBesideTheThumbOfAHugeListPage) {
  const Rect frame{1, 1, 10, 12};
  const ScrollBar bar(ScrollBar::Orientation::kVertical, frame, 400'000'000, 500'000'000);
  EXPECT_EQ(bar.HitAt(10, 2), ScrollBar::Hit::kLineBack);
  EXPECT_EQ(bar.HitAt(10, 4), ScrollBar::Hit::kPageBack);
  EXPECT_EQ(bar.HitAt(10, 8), ScrollBar::Hit::kNone);
  EXPECT_EQ(bar.HitAt(10, 9), ScrollBar::Hit::kPageForward);
  EXPECT_EQ(bar.HitAt(10, 11), ScrollBar::Hit::kLineForward);
}

}  // namespace
}  // namespace bn
