// The real bellnotes binary under tmux at 80 x 25: start-up and OUTFILE,
// the main screen, the menu's keys, F1 and F4, Exit, and the fatal path.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/BellnotesSession.h"

namespace bn {
namespace {

namespace fs = std::filesystem;
using testing::Holidays;
using testing::kHint;
using testing::kInfoItem;
using testing::kTitlePrompt;
using testing::ReadBytes;
using testing::Repeat;

// Adds nothing to the session fixture but a name to group the tests. Each test calls Make() first,
// because the work directory and the pane both belong to the harness it creates.
class ShellE2eTest : public testing::BellnotesSession {};

TEST_F(ShellE2eTest, FirstStartCreatesOutfileWithTheHolidaysAndASecondStartLeavesIt) {
  TmuxHarness& tmux = Make();
  const fs::path outfile = tmux.WorkDir() / "OUTFILE";
  StartToMenu();
  EXPECT_EQ(ReadBytes(outfile), Holidays());
  ExitAndExpectUsableTerminal();

  // A second start in the same directory, from the shell left in the pane,
  // does not touch the file, whatever it holds by then.
  std::ofstream(outfile, std::ios::app | std::ios::binary) << " D                       added\r\n";
  // Read after the append, whose temporary stream closes at the end of its statement, so this is
  // the time of the last write made by the test itself.
  const auto written = fs::last_write_time(outfile);
  // Typed into the shell rather than passed to Start(), which throws when called twice on one
  // harness.
  tmux.SendText(CommandLine());
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText(kTitlePrompt));
  tmux.SendText("x");
  ASSERT_TRUE(tmux.WaitForText(kInfoItem));
  tmux.SendText("E");
  ASSERT_TRUE(tmux.WaitForTextGone(kInfoItem));
  // The typed line shows "second-$((1+1))", so "second-2" can only come from the shell's own
  // output. Seeing it proves that the program has ended and the shell is reading commands again.
  tmux.SendText("echo second-$((1+1))");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("second-2"));
  EXPECT_EQ(ReadBytes(outfile), Holidays() + " D                       added\r\n");
  // The bytes alone would not reveal a rewrite with the same content; the unchanged time does.
  EXPECT_EQ(fs::last_write_time(outfile), written);
}

TEST_F(ShellE2eTest, ExistingEmptyOutfileStaysEmpty) {
  TmuxHarness& tmux = Make();
  // The temporary stream closes at once and leaves a file of length zero in place before the
  // program starts. Existing but empty must not be treated like missing, which would bring in the
  // holidays.
  std::ofstream(tmux.WorkDir() / "OUTFILE", std::ios::binary);
  StartToMenu();
  ExitAndExpectUsableTerminal();
  EXPECT_EQ(ReadBytes(tmux.WorkDir() / "OUTFILE"), "");
}

TEST_F(ShellE2eTest, TitleThenMainScreenWithTheInfoDropDownOpen) {
  TmuxHarness& tmux = Make();
  // Started directly, not with StartToMenu(), because the title screen itself is examined before a
  // key dismisses it.
  tmux.Start(CommandLine());
  ASSERT_TRUE(tmux.WaitForText(kTitlePrompt));
  const std::vector<std::string> title = tmux.Capture();
  // The captured rows count from 0 and the columns given to Glyphs() from 1, so title[4] with 35
  // is row 5, column 35 of the screen.
  EXPECT_EQ(Glyphs(title[4], 35, 9), "BELLNOTES");
  EXPECT_EQ(Glyphs(title[9], 20, 23), "               Version:");
  EXPECT_EQ(Glyphs(title[11], 20, 28), "        *******       ******");
  EXPECT_EQ(Glyphs(title[24], 1, 1), "└");
  EXPECT_EQ(Glyphs(title[24], 27, 25), kTitlePrompt);
  tmux.SendKeys({"F4"});  // only dismisses the title
  ASSERT_TRUE(tmux.WaitForText(kInfoItem));
  // The hint stands far below the drop-down, so waiting for both texts makes it likelier that the
  // capture that follows holds the finished screen.
  ASSERT_TRUE(tmux.WaitForText(kHint));

  const std::vector<std::string> rows = tmux.Capture();
  EXPECT_EQ(Glyphs(rows[0], 1, 80),
            "  Info    Add    Delete    View    Print    Report    Special"
            "    Help    Exit   ");
  // The drop-down takes 31 columns (3 + 1 + 27 on this row), and column 32 already shows the shade
  // behind it.
  EXPECT_EQ(Glyphs(rows[1], 1, 32), Repeat("▀", 3) + "■" + Repeat("▀", 27) + "░");
  EXPECT_EQ(Glyphs(rows[2], 1, 32), "             Menu              ░");
  EXPECT_EQ(Glyphs(rows[3], 1, 32), Repeat("_", 31) + "░");
  EXPECT_EQ(Glyphs(rows[4], 1, 32), "    Bellnotes 3.0 features     ░");
  EXPECT_EQ(Glyphs(rows[5], 1, 32), std::string(31, ' ') + "░");
  // Here y is a screen row counted from 1, hence rows[y - 1]. Row 20 is left out because it
  // carries the hint, which is checked after the loop.
  for (int y = 7; y <= 24; ++y) {
    if (y == 20) continue;
    EXPECT_EQ(Glyphs(rows[y - 1], 1, 80), Repeat("░", 80)) << "row " << y;
  }
  // 18 columns of shade, 38 of hint and the remaining 24 of shade make up the 80.
  EXPECT_EQ(Glyphs(rows[19], 1, 80), Repeat("░", 18) + kHint + Repeat("░", 80 - 18 - 38));
  EXPECT_EQ(Glyphs(rows[24], 1, 80),
            std::string(23, ' ') + "Information on Bellnotes 3.0   " + std::string(26, ' '));

  // Colours: the highlighted title and item white on red with a yellow hot
  // letter, other titles white on blue, the shade white on black.
  const auto cells = tmux.CaptureStyled();
  // x and y count from 1; fg and bg are PC colour numbers, where 1 is blue, 4 red, 14 yellow and
  // 15 white.
  struct Colour {
    int x, y, fg, bg;
    const char* what;
  };
  // The positions follow from the texts checked above. In the bar "Info" starts in column 3 and
  // "Add" in column 11, so those cells hold the hot letters, and column 2 is the blank that is
  // highlighted along with the title. If a text moves, its entry here must move too.
  const Colour colours[] = {
      {2, 1, 15, 4, "highlighted title"}, {3, 1, 14, 4, "its hot letter"},
      {11, 1, 14, 1, "Add's hot letter"}, {12, 1, 15, 1, "Add"},
      {80, 1, 15, 1, "bar row"},          {1, 2, 7, 1, "panel top line"},
      {4, 2, 11, 1, "close mark"},        {14, 3, 14, 1, "Menu"},
      {5, 5, 14, 4, "item hot letter"},   {6, 5, 15, 4, "highlighted item"},
      {40, 12, 15, 0, "light shade"},     {19, 20, 15, 1, "F1 hint"},
      {24, 25, 15, 1, "status text"},
  };
  for (const Colour& c : colours) {
    // The row comes first in the styled capture, and both indexes count from 0.
    const TmuxHarness::StyledCell& cell = cells[c.y - 1][c.x - 1];
    // tmux reports ANSI numbers, so the PC number is converted before comparing: red 4 becomes 1,
    // yellow 14 becomes 11.
    EXPECT_EQ(cell.fg, AnsiColour(c.fg)) << c.what;
    EXPECT_EQ(cell.bg, AnsiColour(c.bg)) << c.what;
  }
  ExitAndExpectUsableTerminal();
}

TEST_F(ShellE2eTest, EscClosesTheMenuWhichComesBackWithInfoOpen) {
  Make();
  StartToMenu();
  TmuxHarness& tmux = *tmux_;
  // Moves from Info to Add, so that the test can tell a menu that returns with Info open from one
  // that returns where it was left.
  tmux.SendKeys({"Right"});
  ASSERT_TRUE(tmux.WaitForText("Reminds you for X number of days"));
  tmux.SendKeys({"Escape"});
  // The Add text must go before Info is looked for; otherwise the checks could pass judgement on a
  // screen still being redrawn.
  ASSERT_TRUE(tmux.WaitForTextGone("Reminds you for X number of days"));
  EXPECT_TRUE(tmux.WaitForText(kInfoItem));
  EXPECT_TRUE(tmux.WaitForText("Information on Bellnotes 3.0"));
  ExitAndExpectUsableTerminal();
}

TEST_F(ShellE2eTest, AcceleratorBOpensTheFeaturePageFromAnotherDropDown) {
  Make();
  StartToMenu();
  TmuxHarness& tmux = *tmux_;
  // Two steps from Info open Delete, while the item with the hot letter B belongs to Info. The key
  // therefore has to work across drop-downs.
  tmux.SendKeys({"Right", "Right"});
  ASSERT_TRUE(tmux.WaitForText("Delete reminders only from X-DAYS category"));
  tmux.SendText("B");
  ASSERT_TRUE(tmux.WaitForText("BELLNOTES 3.0 FEATURES"));
  EXPECT_TRUE(tmux.WaitForText(" - Press <ESC> to return to MAIN MENU."));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone("BELLNOTES 3.0 FEATURES"));
  EXPECT_TRUE(tmux.WaitForText(kInfoItem));
  ExitAndExpectUsableTerminal();
}

TEST_F(ShellE2eTest, F4OverTheMenuShowsTheMonthTableAndThenTheSameScreen) {
  Make();
  StartToMenu();
  TmuxHarness& tmux = *tmux_;
  tmux.SendKeys({"Right"});
  ASSERT_TRUE(tmux.WaitForText("Reminds you for X number of days"));
  // Taken with Add open, not the Info drop-down of a fresh start, so a menu that was reset instead
  // of restored would differ.
  const std::vector<std::string> before = tmux.Capture();
  tmux.SendKeys({"F4"});
  ASSERT_TRUE(tmux.WaitForText("MONTH CONVERSION TABLE"));
  EXPECT_EQ(Glyphs(tmux.Row(8), 51, 16), " JANUARY   -  01");
  EXPECT_EQ(Glyphs(tmux.Row(21), 51, 17), "<<PRESS ANY KEY>>");
  tmux.SendText("q");
  ASSERT_TRUE(tmux.WaitForTextGone("MONTH CONVERSION TABLE"));
  // Compares the text of the whole screen, so this also shows that "q" closed the table without
  // acting on the menu beneath.
  EXPECT_EQ(tmux.Capture(), before);
  ExitAndExpectUsableTerminal();
}

TEST_F(ShellE2eTest, F1WithoutManualShowsNothingAndWithItShowsTheManual) {
  TmuxHarness& tmux = Make();
  StartToMenu();
  // Without MANUAL.HLP: F1 only beeps; the next key acts on the menu.
  tmux.SendKeys({"F1", "Right"});
  // F1 and Right were sent together. Had F1 opened a window, that window would have received
  // Right, and the Add drop-down would not have appeared.
  ASSERT_TRUE(tmux.WaitForText("Reminds you for X number of days"));
  EXPECT_NE(tmux.ScreenDump().find("Reminds you"), std::string::npos);
  EXPECT_EQ(tmux.ScreenDump().find("MANUAL.HLP"), std::string::npos);

  // The manual shipped with the program, put in place while it runs.
  fs::copy_file(fs::path(BELLNOTES_SOURCE_DIR) / "MANUAL.HLP", tmux.WorkDir() / "MANUAL.HLP");
  // The same run now finds the manual, so the program has to look for the file when F1 is pressed
  // and not only at start-up.
  tmux.SendKeys({"F1"});
  ASSERT_TRUE(tmux.WaitForText("MANUAL.HLP"));
  EXPECT_TRUE(tmux.WaitForText("BELLNOTES 3.0 - USER'S MANUAL"));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone("USER'S MANUAL"));
  EXPECT_TRUE(tmux.WaitForText("Reminds you for X number of days")) << "the menu as it was";
  ExitAndExpectUsableTerminal();
}

TEST_F(ShellE2eTest, OutfileThatCannotBeCreatedEndsWithTheRuntimeError) {
  TmuxHarness& tmux = Make();
  // Reading and entering stay allowed but writing does not, so the program can start in the
  // directory and fails only when it tries to create the file.
  fs::permissions(tmux.WorkDir(), fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  tmux.Start(CommandLine(true));
  ASSERT_TRUE(tmux.WaitForText(kTitlePrompt));
  // The title still appears in this case; the run ends with the error after this key dismisses it.
  tmux.SendText("x");
  ASSERT_TRUE(tmux.WaitForExit());
  // Write permission returns so that entries of the directory can be deleted again when the
  // harness cleans up.
  fs::permissions(tmux.WorkDir(), fs::perms::owner_write, fs::perm_options::add);
  // The exit status is the same number as in the runtime error message.
  EXPECT_EQ(tmux.ExitStatus(), 5);
  EXPECT_TRUE(tmux.WaitForText("Runtime error 5 at creating OUTFILE.")) << tmux.ScreenDump();
  EXPECT_TRUE(tmux.TerminalModesRestored());
  EXPECT_FALSE(fs::exists(tmux.WorkDir() / "OUTFILE"));
}

}  // namespace
}  // namespace bn
