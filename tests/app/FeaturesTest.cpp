/*
 * Opens the feature page on a scripted terminal and examines the frames kept at each key read. The
 * page is drawn in a window over the existing screen and scrolls with the arrow keys, and leaving
 * it must bring back both the background and the cursor. The last test adds the global key hook,
 * so that another window opens above the page while it is waiting.
 */
#include <gtest/gtest.h>

#include "app/Features.h"
#include "app/GlobalKeyHook.h"
#include "tests/app/ShellTestSupport.h"

namespace bn {
namespace {

using testing::Shows;

class FeaturesTest : public testing::ShellTest {};

TEST_F(FeaturesTest, PageInItsWindowAboveTheHintLines) {
  terminal.Key(key::kEsc);
  ShowFeatures(console);
  const CellGrid& f = LastFrame();
  // Frame at columns 4-77, rows 2-19; the page's top-left inside it.
  EXPECT_EQ(f.At(4, 2).ch, 218);
  EXPECT_EQ(f.At(77, 19).ch, 217);
  EXPECT_EQ(f.At(3, 2), (Cell{176, 15}));
  EXPECT_EQ(f.At(40, 21), (Cell{176, 15}));
  EXPECT_EQ(f.At(40, 22), (Cell{' ', 15}));
  EXPECT_EQ(f.Text(5, 3, 35), "             BELLNOTES 3.0 FEATURES");
  // The heading follows 13 blanks from column 5, so its first letter is at column 18. Attribute 75
  // is 0x4B and the body's 71 is 0x47: the same background with a brighter foreground.
  EXPECT_EQ(f.At(18, 3).attr, 75);
  EXPECT_EQ(f.At(5, 4), (Cell{' ', 71}));
  EXPECT_EQ(f.Text(9, 5, 30), "- An Online Help Menu that can");
  EXPECT_EQ(f.At(9, 5).attr, 71);
  EXPECT_EQ(f.Text(9, 18, 42), "            5) WEEKLY   - Reminds you week");
  struct Hint {
    int y;
    const char* text;
  };
  for (const Hint& h : {Hint{23, " - Press <ESC> to return to MAIN MENU."},
                        Hint{24, " - To scroll up or down, use <up> and <down> keys."},
                        Hint{25, " - Press <F5> to expand or contrast window."}}) {
    const int length = static_cast<int>(std::string_view(h.text).size());
    EXPECT_EQ(f.Text(10, h.y, length), h.text);
    EXPECT_EQ(f.At(10, h.y).attr, 15);
  }
  // The cursor is hidden only while the page is up, so the terminal's last shown state and the
  // console's present state differ here.
  EXPECT_FALSE(terminal.LastShown().Cursor().visible);
  EXPECT_TRUE(console.GetScreen().Cursor().visible) << "shown again afterwards";
  EXPECT_EQ(console.GetScreen().At(40, 10), (Cell{176, 15})) << "the window is gone";
}

TEST_F(FeaturesTest, CompanionItemAndClosingLineAreOnThePage) {
  // Scroll the page so that rows 5, 6 and 33 can be read.
  terminal.Keys({key::kDown, key::kDown, key::kDown, key::kDown, key::kEsc});
  ShowFeatures(console);
  const CellGrid& f = LastFrame();
  // Row 3 is the first line inside the frame. It starts with page row 1, and four Downs of one row
  // each bring row 5 there.
  EXPECT_EQ(f.Text(9, 3, 2), "- ") << "row 5 of the page, now on top";
  EXPECT_EQ(f.Text(9, 4, 3), "   ") << "its second line indented by three spaces";
  EXPECT_NE(f.At(12, 4).ch, ' ');
  for (int y = 3; y <= 4; ++y) {
    EXPECT_EQ(f.RowText(y).find("bellnotes-due"), std::string::npos) << "no program name";
  }
}

TEST_F(FeaturesTest, F10DoesNotEndItAndF4ShowsTheMonthTableAboveIt) {
  console.SetKeyHook(MakeGlobalKeyHook(context));
  // The frames in order are the page before F10, the page after it, the month table waiting for x,
  // and the page again before Esc. The comparison below therefore sets the page before F4 against
  // the page after it.
  terminal.Keys({key::kF10, key::kF4, 'x', key::kEsc});
  ShowFeatures(console);
  const auto& frames = terminal.Frames();
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_TRUE(Shows(frames[2], "MONTH CONVERSION TABLE"));
  EXPECT_EQ(frames[3], frames[1]) << "the window intact after the table";
  EXPECT_EQ(terminal.Pending(), 0u);
}

}  // namespace
}  // namespace bn
