/*
 * Runs the command loop, the dispatcher, the exit screen and the whole program against a scripted
 * terminal. Keys are queued first, the code under test then consumes them, and the terminal keeps
 * one frame for each key read, so frame numbers follow the key sequence. The tests check that each
 * pass of the loop repaints the main screen, installs the key hook again and opens the menu, and
 * that a chosen command's handler runs between passes. The last group starts the program from its
 * title and also looks at what happens to OUTFILE in the test directory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/CommandLoop.h"
#include "app/GlobalKeyHook.h"
#include "app/MainMenu.h"
#include "app/Program.h"
#include "store/ReminderFile.h"
#include "tests/app/ShellTestSupport.h"

namespace bn {
namespace {

using testing::ReadBytes;
using testing::Shows;
using testing::WriteBytes;

// The main screen as each pass paints it, the menu's Info drop-down and
// status aside: checked where neither reaches.
void ExpectMainScreen(const CellGrid& f) {
  // Character 176 with attribute 15 fills the background from row 2 to row 24. Rows 1 and 25 are
  // blanks with attribute 31, so the corners checked here catch a fill that is one row too long or
  // too short.
  EXPECT_EQ(f.At(40, 12), (Cell{176, 15}));
  EXPECT_EQ(f.At(80, 24), (Cell{176, 15}));
  EXPECT_EQ(f.At(80, 1), (Cell{' ', 31}));
  EXPECT_EQ(f.At(80, 25), (Cell{' ', 31}));
  EXPECT_EQ(f.Text(19, 20, 38), "Press <F1> anytime to get On-Line Help");
  EXPECT_EQ(f.At(19, 20).attr, 31);
  EXPECT_EQ(f.Text(1, 5, 28), "    Bellnotes 3.0 features  ") << "the Info drop-down is open";
}

class CommandLoopTest : public testing::ShellTest {
 protected:
  // The hook is only stored in the context here. The loop itself has to install it on the console.
  void SetUp() override {
    ShellTest::SetUp();
    context.globalKeyHook = MakeGlobalKeyHook(context);
  }
};

TEST_F(CommandLoopTest, EscRepaintsAndReopensTheMenuAndExitEndsTheLoop) {
  // The screen starts full of coloured x characters, so a cell the first pass failed to paint
  // would show up in the checks.
  console.GetScreen().FillArea(1, 1, 80, 25, 0x4E, 'x');
  // Frame 0 is the first pass waiting for Right, frame 1 the menu after Right, and frame 2 the
  // second pass, begun by Esc, waiting for E.
  terminal.Keys({key::kRight, key::kEsc, 'E'});
  RunCommandLoop(context);
  const auto& f = terminal.Frames();
  ASSERT_EQ(f.size(), 3u);
  ExpectMainScreen(f[0]);
  ExpectMainScreen(f[2]);
  EXPECT_EQ(f[2], f[0]) << "the same first screen on every pass";
  EXPECT_EQ(terminal.Pending(), 0u);
}

TEST_F(CommandLoopTest, KeyHookIsInstalledAgainOnEveryPass) {
  int calls = 0;
  // A handler could leave another hook behind; here the hook removes itself.
  context.globalKeyHook = [&](KeyCode&) {
    // The hook runs for a key and then removes itself, so it can count another key only if the
    // loop has put it back. Two Esc and one E make three passes and three calls; a single
    // installation before the loop would give 1.
    ++calls;
    console.ClearKeyHook();
  };
  terminal.Keys({key::kEsc, key::kEsc, 'E'});
  RunCommandLoop(context);
  EXPECT_EQ(calls, 3);
}

TEST_F(CommandLoopTest, AfterAHandlerTheMainScreenIsCompleteAgain) {
  // Enter chooses the feature page; Esc leaves it.
  terminal.Keys({key::kEnter, key::kEsc, 'E'});
  RunCommandLoop(context);
  const auto& f = terminal.Frames();
  ASSERT_EQ(f.size(), 3u);
  EXPECT_TRUE(Shows(f[1], "BELLNOTES 3.0 FEATURES"));
  ExpectMainScreen(f[2]);
}

TEST_F(CommandLoopTest, HelpTitleRunsTheHelpFileAndF1WorksInTheMenu) {
  WriteBytes(dir / "MANUAL.HLP", "The manual\r\n");
  // The two ways to the manual are both taken: H leaves the menu and is dispatched by the loop,
  // while F1 is served by the hook with the menu still running. The frames are menu, manual, menu,
  // manual, menu.
  terminal.Keys({'H', key::kEsc, key::kF1, key::kEsc, 'E'});
  RunCommandLoop(context);
  const auto& f = terminal.Frames();
  ASSERT_EQ(f.size(), 5u);
  EXPECT_TRUE(Shows(f[1], "The manual"));
  EXPECT_TRUE(Shows(f[3], "The manual"));
  EXPECT_EQ(terminal.Tones().size(), 1u) << "the menu's help beep after F1";
}

TEST_F(CommandLoopTest, IdsWithoutAHandlerDoNothing) {
  console.GetScreen().FillArea(1, 1, 80, 25, 0x4E, 'x');
  const CellGrid before = console.GetScreen();
  // No key is queued, and the empty frame list at the end shows that none of these ids waited for
  // one.
  for (MenuCommandId id : {0, 10, 18, 26, 40, 50, 65, 85, 99}) {
    DispatchCommand(context, id);
    EXPECT_EQ(static_cast<const CellGrid&>(console.GetScreen()), before) << id;
  }
  EXPECT_TRUE(terminal.Frames().empty());
}

TEST_F(CommandLoopTest, DispatchRunsTheFeaturePageAndTheHelpFile) {
  WriteBytes(dir / "MANUAL.HLP", "The manual\r\n");
  // One Esc for each of the two windows; a handler returns only once its window has been left.
  terminal.Keys({key::kEsc, key::kEsc});
  DispatchCommand(context, menu_id::kFeatures);
  EXPECT_TRUE(Shows(LastFrame(), "BELLNOTES 3.0 FEATURES"));
  DispatchCommand(context, menu_id::kHelp);
  EXPECT_TRUE(Shows(LastFrame(), "The manual"));
}

TEST_F(CommandLoopTest, ExitScreenIsBlackWithTheCursorTopLeft) {
  Screen& s = console.GetScreen();
  s.FillArea(1, 1, 80, 25, 0x4E, 'x');
  s.SetTextAttr(0x17);
  s.SetTextArea({10, 10, 20, 12});
  s.PlaceCursor(30, 12);
  ClearExitScreen(console);
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) {
      // Black, then the text area cleared again in the current text colour.
      const TextAttribute want = (x >= 10 && x <= 20 && y >= 10 && y <= 12) ? 0x17 : 0;
      ASSERT_EQ(s.At(x, y), (Cell{' ', want})) << x << "," << y;
    }
  }
  EXPECT_EQ(s.Cursor().x, 1);
  EXPECT_EQ(s.Cursor().y, 1);
  // The text colour was 0x17, foreground 7. It must change to 15 only after the text area has been
  // cleared, or the cells checked above would carry the new colour.
  EXPECT_EQ(attr::Foreground(s.TextAttr()), 15);
}

class ProgramTest : public testing::ShellTest {
 protected:
  ProgramTest() : ShellTest(false) {}  // monochrome: the title waits without flicker
};

TEST_F(ProgramTest, FirstStartCreatesOutfileAndExitLeavesABlackScreen) {
  // The x answers the title and the E chooses Exit in the menu. The program tests below use the
  // same pair.
  terminal.Keys({'x', 'E'});
  EXPECT_EQ(RunProgram(context), 0);
  std::string holidays;
  for (const std::string& line : DefaultHolidayLines()) holidays += line + "\r\n";
  EXPECT_EQ(ReadBytes(dir / "OUTFILE"), holidays);
  const Screen& s = console.GetScreen();
  EXPECT_EQ(s.RowText(1), std::string(80, ' '));
  // The mask keeps just the background bits, so this asks for a black background whatever the
  // foreground is.
  EXPECT_EQ(s.At(40, 12).attr & 0x70, 0);
  EXPECT_EQ(s.Cursor().x, 1);
  EXPECT_EQ(s.Cursor().y, 1);
  EXPECT_TRUE(s.Cursor().visible);
  // The checks above read the console's buffer; this one reads what reached the terminal, so a
  // cleared screen that was never shown would fail here.
  EXPECT_EQ(terminal.LastShown().RowText(12), std::string(80, ' ')) << "the last screen shown";
}

TEST_F(ProgramTest, ExistingOutfileEvenEmptyIsLeftAlone) {
  // An empty file tells "exists" apart from "has content": a start that tested the size would fill
  // it with the default holidays.
  WriteBytes(dir / "OUTFILE", "");
  terminal.Keys({'x', 'E'});
  EXPECT_EQ(RunProgram(context), 0);
  EXPECT_EQ(ReadBytes(dir / "OUTFILE"), "");
}

TEST_F(ProgramTest, StartRemovesATemporaryFileThatAKilledCopyLeft) {
  WriteBytes(dir / "OUTFILE", "");
  // This process's own pid: a file of that name cannot be its own yet, so a
  // process that had this pid before left it.
  const std::string stale = ".OUTFILE." + std::to_string(getpid()) + ".0.tmp";
  WriteBytes(dir / stale, "the edited lines");
  terminal.Keys({'x', 'E'});
  EXPECT_EQ(RunProgram(context), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / stale));
  // The leftover's lines must be dropped along with it, not moved into OUTFILE.
  EXPECT_EQ(ReadBytes(dir / "OUTFILE"), "");
}

TEST_F(ProgramTest, AtTheTitleF1OnlyDismissesIt) {
  WriteBytes(dir / "MANUAL.HLP", "The manual\r\n");
  // With this hook active F1 would open the manual, which exists here, so the program has to keep
  // the hook from acting while the title waits.
  console.SetKeyHook(MakeGlobalKeyHook(context));  // even one left from before
  terminal.Keys({key::kF1, 'E'});
  EXPECT_EQ(RunProgram(context), 0);
  for (const CellGrid& f : terminal.Frames()) EXPECT_FALSE(Shows(f, "The manual"));
}

TEST_F(ProgramTest, MenuComesAfterTheTitleWithTheInfoDropDownOpen) {
  terminal.Keys({'x', 'E'});
  RunProgram(context);
  // The last frame is the exit screen; the one before it the menu.
  const CellGrid& menu = terminal.Frames()[terminal.Frames().size() - 2];
  EXPECT_FALSE(Shows(menu, "Press any key to continue"));
  // Bytes 0x10 and 0x11 take the place of two blanks in the colour version of this row, so both
  // are 28 cells wide.
  EXPECT_EQ(menu.Text(1, 5, 28), "  \x10 Bellnotes 3.0 features \x11")
      << "monochrome: the highlighted item between triangles";
}

}  // namespace
}  // namespace bn
