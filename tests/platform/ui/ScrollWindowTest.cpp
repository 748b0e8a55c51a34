/*
 * Scrolls, zooms and moves a window over a page larger than itself and checks where it stops, what
 * it shows and what it leaves behind. The page carries its row number at the left of each row and
 * a marked E in its last column, so a glance at one cell tells which part is visible. Keys and
 * clicks are queued before each run and must include one that ends it. The drawn window is read
 * from the picture last shown, since the live screen has been restored by then. A separate test
 * checks a page rising from the bottom of the screen.
 */
#include <cstdio>

#include "WidgetFixture.h"
#include "platform/ui/ScrollWindow.h"

namespace bn {
namespace {

using testing::RowsAre;
using testing::SameCells;
using testing::SameState;

// The feature screen's geometry: an 80 x 45 page in an 18-row frame (16
// rows and 72 columns inside) that may not leave rows 1 to 22.
constexpr Rect kArea{4, 2, 77, 19};
constexpr Rect kLimits{1, 1, 80, 22};
constexpr TextAttribute kPageAttr = 71;

// Attribute 0 in WriteAt leaves the page's own colour in place, which a later test relies on when
// it expects R45 in kPageAttr. The E has an attribute of its own, so it also shows that colours
// are carried over from the page.
DisplayPage NumberedPage() {
  DisplayPage page(80, 45, kPageAttr);
  for (int y = 1; y <= 45; ++y) {
    char text[8];
    std::snprintf(text, sizeof text, "R%02d", y);
    page.WriteAt(1, y, 0, text);
    page.PutChar(80, y, 'E', 75);
  }
  return page;
}

class ScrollWindowTest : public testing::WidgetTest {
 protected:
  ScrollWindowOptions Options() { return ScrollWindowOptions{.area = kArea, .limits = kLimits}; }
  DisplayPage page = NumberedPage();
};

// Each case: keys, then the page row and column in the top-left inside cell.
struct StopCase {
  const char* scenario;
  std::vector<KeyCode> keys;
  int top, left;
};
// GoogleTest finds this by argument-dependent lookup and prints the scenario for a failing case
// instead of the bytes of the struct.
void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.scenario;
}

class ScrollStopTest : public ScrollWindowTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ScrollStopTest, KeysStopWhereThePageEnds) {
  const StopCase& c = GetParam();
  ScrollWindow window(console, page, Options());
  for (KeyCode k : c.keys) term.Key(k);
  term.Key(key::kEsc);
  EXPECT_EQ(window.Run(), key::kEsc);
  EXPECT_EQ(window.TopRow(), c.top) << c.scenario;
  EXPECT_EQ(window.LeftColumn(), c.left) << c.scenario;
}

std::vector<KeyCode> Times(int n, KeyCode k) {
  return std::vector<KeyCode>(n, k);
}

// The stops follow from 16 visible rows and 72 visible columns. Ctrl-PgDn gives 45 - 16 + 1 = 30
// and End gives 80 - 72 + 1 = 9, whereas Down, PgDn and Right may go on until only the last row or
// column is left: five PgDn pass 17 and 33 and stop at 45. Test names allow no spaces, so they are
// made from the index.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollStopTest,
    ::testing::Values(
        StopCase{"Up at the first row stays", {key::kUp}, 1, 1},
        StopCase{"Down goes on until row 45 is at the top", Times(44, key::kDown), 45, 1},
        StopCase{"then Down does nothing", Times(60, key::kDown), 45, 1},
        StopCase{"PgDn moves a window height", {key::kPgDn}, 17, 1},
        StopCase{"PgDn stops with row 45 at the top", Times(5, key::kPgDn), 45, 1},
        StopCase{"Ctrl-PgDn brings row 45 to the bottom", {key::kCtrlPgDn}, 30, 1},
        StopCase{"PgUp stops at the first row", {key::kCtrlPgDn, key::kPgUp, key::kPgUp}, 1, 1},
        StopCase{"Ctrl-PgUp goes to the first row", {key::kPgDn, key::kCtrlPgUp}, 1, 1},
        StopCase{"Left at the first column stays", {key::kLeft}, 1, 1},
        StopCase{"Right stops when column 80 is leftmost", Times(100, key::kRight), 1, 80},
        StopCase{"End brings column 80 to the right edge", {key::kEnd}, 1, 9},
        StopCase{"Home goes back to column 1", {key::kEnd, key::kRight, key::kHome}, 1, 1},
        StopCase{"F10 does not end the run", {key::kF10, key::kDown}, 2, 1}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(ScrollWindowTest, ShowsThePageAndBlanksBeyondIt) {
  ScrollWindow window(console, page, Options());
  Queue(Times(44, key::kDown));
  term.Key(key::kEsc);
  window.Run();
  const Screen& shown = Shown();
  EXPECT_TRUE(RowsAre(shown, 5, 3, {"R45"}));
  EXPECT_EQ(shown.At(5, 3).attr, kPageAttr);
  EXPECT_TRUE(RowsAre(shown, 5, 4, {std::string(72, ' ')}));
  EXPECT_EQ(shown.At(40, 18).attr, kPageAttr);

  ScrollWindow right(console, page, Options());
  term.Keys({key::kEnd}).Key(key::kEsc);
  right.Run();
  EXPECT_EQ(Shown().At(76, 3), (Cell{'E', 75})) << "column 80 at the right edge";
  ScrollWindow past(console, page, Options());
  Queue(Times(80, key::kRight));
  term.Key(key::kEsc);
  past.Run();
  EXPECT_EQ(Shown().At(5, 3), (Cell{'E', 75})) << "column 80 leftmost";
  EXPECT_EQ(Shown().At(6, 3), (Cell{' ', kPageAttr}));
}

TEST_F(ScrollWindowTest, F5TwiceReturnsToTheAreaAndTheScreenIsRestored) {
  PaintBackground();
  const Screen::State before = GetScreen().Save();
  ScrollWindow window(console, page, Options());
  term.Keys({key::kF5}).Key(key::kEsc);
  window.Run();
  EXPECT_EQ(Shown().At(1, 1).ch, 218);
  EXPECT_EQ(Shown().At(80, 22).ch, 217);
  EXPECT_EQ(Shown().At(1, 23), before.cells.At(1, 23)) << "rows below the limits untouched";
  EXPECT_TRUE(SameState(before, GetScreen()));

  ScrollWindow plain(console, page, Options());
  term.Key(key::kEsc);
  plain.Run();
  // Copied, because the next run replaces the picture last shown.
  const Screen atArea = Shown();
  ScrollWindow twice(console, page, Options());
  term.Keys({key::kF5, key::kF5}).Key(key::kEsc);
  twice.Run();
  EXPECT_TRUE(SameCells(atArea, Shown()));
}

TEST_F(ScrollWindowTest, MovingCannotPassRow22) {
  PaintBackground();
  const Screen::State before = GetScreen().Save();
  ScrollWindow window(console, page, Options());
  // Ctrl-F5 starts moving the window, so the Down keys shift the frame and not the page until
  // Enter ends the move. The bottom edge goes from row 19 to 22, and the other seven steps have no
  // effect.
  term.Key(key::kCtrlF5);
  Queue(Times(10, key::kDown));
  term.Key(key::kEnter).Key(key::kEsc);
  window.Run();
  EXPECT_EQ(Shown().At(4, 5).ch, 218) << "three rows down, then the limit";
  EXPECT_EQ(Shown().At(77, 22).ch, 217);
  for (int y = 23; y <= 25; ++y) {
    EXPECT_EQ(Shown().RowText(y), before.cells.RowText(y)) << "row " << y;
  }
  EXPECT_TRUE(RowsAre(Shown(), 5, 6, {"R01"})) << "the page follows the window";
}

TEST_F(ScrollWindowTest, EndsOnAClickOnTheCloseMarkAndOnTheCode600) {
  ScrollWindow window(console, page, Options());
  term.Click(kArea.x1 + 3, kArea.y1);
  EXPECT_EQ(window.Run(), key::kWindowClosed);
  ScrollWindow again(console, page, Options());
  term.Key(key::kWindowClosed);
  EXPECT_EQ(again.Run(), key::kWindowClosed);
}

TEST_F(ScrollWindowTest, ScrollBarClicksStepAndPage) {
  ScrollWindow window(console, page, Options());
  term.Click(kArea.x2, kArea.y2 - 1);  // down arrow
  // The first click has moved to row 2, and paging adds the 16 visible rows, which gives 18.
  term.Click(kArea.x2, kArea.y2 - 2);  // track below the thumb
  term.Click(kArea.x2 - 1, kArea.y2);  // right arrow
  term.Key(key::kEsc);
  window.Run();
  EXPECT_EQ(window.TopRow(), 18);
  EXPECT_EQ(window.LeftColumn(), 2);
}

TEST(DisplayPageTest, RisingFromTheBottomCopiesOneMoreRowEachStep) {
  ScriptedTerminal term;
  term.keepFrames = true;
  Console console(term);
  DisplayPage page(80, 25, 0x1F);
  for (int y = 1; y <= 25; ++y) page.WriteAt(1, y, 0, "page row " + std::to_string(y));
  console.GetScreen().FillArea(1, 1, 80, 25, 0x07, '.');
  ShowRisingFromBottom(console, page);
  ASSERT_EQ(term.Frames().size(), 25u);
  EXPECT_EQ(term.NowMs(), 25 * 50);
  for (int n = 1; n <= 25; ++n) {
    const CellGrid& frame = term.Frames()[static_cast<std::size_t>(n - 1)];
    for (int y = 1; y <= 25; ++y) {
      // After step n the page's first n rows fill the bottom n screen rows. For n = 3, rows 23 to
      // 25 show page rows 1 to 3, and the dots above are still untouched.
      const bool risen = y >= 26 - n;
      const std::string expected = risen ? page.RowText(y - (25 - n)) : std::string(80, '.');
      ASSERT_EQ(frame.RowText(y), expected) << "step " << n << ", row " << y;
    }
  }
  EXPECT_TRUE(SameCells(page, console.GetScreen()));
}

}  // namespace
}  // namespace bn
