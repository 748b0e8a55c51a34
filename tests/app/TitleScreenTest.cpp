#include <gtest/gtest.h>

#include "app/TitleScreen.h"
#include "platform/backend/ScriptedTerminal.h"
#include "platform/ui/Console.h"

namespace bn {
namespace {

struct TitleText {
  int x, y;
  TextAttribute colour;
  const char* text;
};
const TitleText kTexts[] = {
    {35, 5, 11, "BELLNOTES"},
    {20, 10, 15, "               Version:"},
    {20, 12, 15, "        *******       ******"},
    {20, 13, 15, "               *     *      *"},
    {20, 14, 15, "              *     *        *"},
    {20, 15, 15, "          ****      *        *"},
    {20, 16, 15, "              *     *        *"},
    {20, 17, 15, "               *    *        *"},
    {20, 18, 15, "        *     *      *      *"},
    {20, 19, 15, "         *****    *   ******"},
    {27, 25, 15, "Press any key to continue"},
};

// Characters of the finished title, and whether colours are as written.
void ExpectTitle(const CellGrid& s, bool coloursAsWritten) {
  EXPECT_EQ(s.At(1, 1), (Cell{218, 15}));
  EXPECT_EQ(s.At(80, 1), (Cell{191, 15}));
  EXPECT_EQ(s.At(1, 25), (Cell{192, 15}));
  EXPECT_EQ(s.At(80, 25), (Cell{217, 15}));
  EXPECT_EQ(s.At(26, 25), (Cell{196, 15}));
  EXPECT_EQ(s.At(40, 8), (Cell{' ', 15}));
  for (const TitleText& t : kTexts) {
    const int length = static_cast<int>(std::string_view(t.text).size());
    EXPECT_EQ(s.Text(t.x, t.y, length), t.text) << "row " << t.y;
    if (!coloursAsWritten) continue;
    for (int x = t.x; x < t.x + length; ++x) EXPECT_EQ(s.At(x, t.y).attr, t.colour) << x;
  }
}

TEST(TitleScreenTest, PageRisesFromTheBottomInTwentyFiveStepsOfFiftyMilliseconds) {
  ScriptedTerminal terminal(false);
  terminal.keepFrames = true;
  Console console(terminal);
  console.GetScreen().FillArea(1, 1, 80, 25, 0x4E, 'x');
  terminal.Key('q');
  ShowTitleScreen(console, 1);
  const auto& frames = terminal.Frames();
  ASSERT_GE(frames.size(), 25u);
  // Step 1: the page's top row on the screen's last row, black above it.
  EXPECT_EQ(frames[0].At(1, 25).ch, 218);
  EXPECT_EQ(frames[0].At(1, 24), (Cell{' ', 0}));
  EXPECT_EQ(frames[0].At(40, 1), (Cell{' ', 0}));
  // Step 24: the top row on row 2.
  EXPECT_EQ(frames[23].At(1, 2).ch, 218);
  EXPECT_EQ(frames[23].At(1, 25).ch, 179);
  EXPECT_GE(terminal.NowMs(), 25 * 50);
  EXPECT_FALSE(terminal.LastShown().Cursor().visible);
}

TEST(TitleScreenTest, MonochromeShowsTheTextsWithoutFlickerAndTakesOneKey) {
  ScriptedTerminal terminal(false);
  Console console(terminal);
  int hookCalls = 0;
  console.SetKeyHook([&](KeyCode&) { ++hookCalls; });
  terminal.After(2000).Key(key::kF1).Key('x');
  ShowTitleScreen(console, 7);
  ExpectTitle(console.GetScreen(), true);
  EXPECT_EQ(terminal.Pending(), 1u) << "one key consumed";
  EXPECT_EQ(hookCalls, 1) << "read through GetInput";
}

TEST(TitleScreenTest, ColourDisplayFlickersTheBannerColumnsUntilAKeyWaits) {
  ScriptedTerminal terminal(true);
  Console console(terminal);
  terminal.After(1000).Key(' ');
  ShowTitleScreen(console, 12345);
  const Screen& s = console.GetScreen();
  ExpectTitle(s, false);
  int recoloured = 0;
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) {
      const TextAttribute a = s.At(x, y).attr;
      const bool banner = x >= 20 && x <= 49 && y >= 12 && y <= 19;
      if (!banner) continue;
      if (a != 15) {
        ++recoloured;
        EXPECT_GE(a, 9) << x << "," << y;
        EXPECT_LE(a, 14) << x << "," << y;
      }
    }
  }
  EXPECT_GT(recoloured, 0);
  EXPECT_EQ(s.At(35, 5).attr, 11) << "outside the banner nothing flickers";
  EXPECT_EQ(s.At(20, 10).attr, 15);
  EXPECT_EQ(terminal.Pending(), 0u);
  // The key became available after 1 s of flicker, which stops on it.
  EXPECT_GE(terminal.NowMs(), 25 * 50 + 1000);
  EXPECT_LT(terminal.NowMs(), 25 * 50 + 1000 + 2 * 50);
}

}  // namespace
}  // namespace bn
