/*
 * Plays the title screen on a scripted terminal and checks the page's rise from the bottom, the
 * finished page, and the banner's flicker on a colour display. ExpectTitle compares the screen
 * with the picture in kTitle, after AsDrawn has turned the line glyphs into ASCII, and on request
 * its colours with ColourAsWritten. Time is the terminal's own NowMs, which lets the tests put
 * bounds on how long the rise and the wait for a key take.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/TitleScreen.h"
#include "platform/backend/ScriptedTerminal.h"
#include "platform/ui/Console.h"

namespace bn {
namespace {

// The finished title, its lines drawn here in ASCII: '+' for the corners,
// '-' and '|' for the single lines.
const char* const kTitle[Screen::kHeight] = {
    "+------------------------------------------------------------------------------+",
    "|                                                                              |",
    "|                                                                              |",
    "|                                                                              |",
    "|                                 BELLNOTES                                    |",
    "|                                                                              |",
    "|                                                                              |",
    "|                                                                              |",
    "|                                                                              |",
    "|                                 Version:                                     |",
    "|                                                                              |",
    "|                          *******       ******                                |",
    "|                                 *     *      *                               |",
    "|                                *     *        *                              |",
    "|                            ****      *        *                              |",
    "|                                *     *        *                              |",
    "|                                 *    *        *                              |",
    "|                          *     *      *      *                               |",
    "|                           *****    *   ******                                |",
    "|                                                                              |",
    "|                                                                              |",
    "|                                                                              |",
    "|                                                                              |",
    "|                                                                              |",
    "+-------------------------Press any key to continue----------------------------+",
};

// The screen's line glyphs in the picture's ASCII.
char AsDrawn(std::uint8_t ch) {
  // The four corners all become '+', so the picture cannot tell them apart; ExpectTitle checks
  // them by their codes.
  switch (ch) {
    case 218:
    case 191:
    case 192:
    case 217:
      return '+';
    case 196:
      return '-';
    case 179:
      return '|';
    default:
      // Any other glyph passes unchanged, so an unexpected one makes its row differ from the
      // picture.
      return static_cast<char>(ch);
  }
}

// White on black throughout, but the program's name in light cyan.
TextAttribute ColourAsWritten(int x, int y) {
  // The nine letters of the name take columns 35 to 43 of row 5.
  return y == 5 && x >= 35 && x < 35 + 9 ? colour::kLightCyan : colour::kWhite;
}

// Characters of the finished title, and whether colours are as written.
void ExpectTitle(const CellGrid& s, bool coloursAsWritten) {
  // Each corner its own: ┌ ┐ └ ┘.
  EXPECT_EQ(s.At(1, 1).ch, 218);
  EXPECT_EQ(s.At(80, 1).ch, 191);
  EXPECT_EQ(s.At(1, 25).ch, 192);
  EXPECT_EQ(s.At(80, 25).ch, 217);
  for (int y = 1; y <= Screen::kHeight; ++y) {
    std::string row;
    for (int x = 1; x <= Screen::kWidth; ++x) row += AsDrawn(s.At(x, y).ch);
    EXPECT_EQ(row, kTitle[y - 1]) << "row " << y;
    // While the banner flickers its colours are not fixed, so only the characters can be compared.
    if (!coloursAsWritten) continue;
    for (int x = 1; x <= Screen::kWidth; ++x) {
      EXPECT_EQ(s.At(x, y).attr, ColourAsWritten(x, y)) << x << "," << y;
    }
  }
}

TEST(TitleScreenTest, PageRisesFromTheBottomInTwentyFiveStepsOfFiftyMilliseconds) {
  ScriptedTerminal terminal(false);
  terminal.keepFrames = true;
  Console console(terminal);
  // The page must rise over black, not over what was on the screen before; the first frame is
  // checked for that.
  console.GetScreen().FillArea(1, 1, 80, 25, 0x4E, 'x');
  // This key waits from the start, yet the rise must still go through all its steps.
  terminal.Key('q');
  ShowTitleScreen(console, 1);
  const auto& frames = terminal.Frames();
  // More frames may follow the rise, so this is a lower bound; it also guards the indexing below.
  ASSERT_GE(frames.size(), 25u);
  // Step 1: the page's top row on the screen's last row, black above it.
  EXPECT_EQ(frames[0].At(1, 25).ch, 218);
  EXPECT_EQ(frames[0].At(1, 24), (Cell{' ', 0}));
  EXPECT_EQ(frames[0].At(40, 1), (Cell{' ', 0}));
  // Step 24: the top row on row 2.
  EXPECT_EQ(frames[23].At(1, 2).ch, 218);
  // Step n puts the page's top on row 26 - n. At step 24 that is row 2, so the last row shows the
  // page's row 24 with its side line, and the bottom line is still to come.
  EXPECT_EQ(frames[23].At(1, 25).ch, 179);
  EXPECT_GE(terminal.NowMs(), 25 * 50);
  EXPECT_FALSE(terminal.LastShown().Cursor().visible);
}

TEST(TitleScreenTest, MonochromeShowsTheTextsWithoutFlickerAndTakesOneKey) {
  ScriptedTerminal terminal(false);
  Console console(terminal);
  int hookCalls = 0;
  console.SetKeyHook([&](KeyCode&) { ++hookCalls; });
  // The second key is there to prove that only one is taken.
  terminal.After(2000).Key(key::kF1).Key('x');
  ShowTitleScreen(console, 7);
  // Comparing the colours of every cell also shows that nothing has flickered.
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
      // A banner cell may be white at the moment the key arrives, so white passes here, and the
      // count below makes sure that some cells did change. Those must lie in the bright colours 9
      // to 14.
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
  // The rise takes 1250 ms and the key comes 1000 ms later, so the call must end from 2250 ms on
  // but before 2350, less than two steps of 50 ms after the key.
  EXPECT_LT(terminal.NowMs(), 25 * 50 + 1000 + 2 * 50);
}

}  // namespace
}  // namespace bn
