/*
 * Tests the manual's window and the global key hook that opens it on F1 and the month table on F4.
 * The fixture paints a patterned background and installs the hook, so an F1 read inside the help
 * window comes back through the hook and opens a further one; a nesting count in the context
 * limits this. Windows must give back exactly what they covered, which the tests check by
 * comparing whole frames or the saved screen. The remaining cases cover a manual that is absent,
 * empty or not a regular file, and keys pressed over the main menu.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "app/GlobalKeyHook.h"
#include "app/HelpFile.h"
#include "app/MainMenu.h"
#include "app/MainScreen.h"
#include "tests/app/ShellTestSupport.h"

namespace bn {
namespace {

using testing::ReadBytes;
using testing::Shows;
using testing::WriteBytes;

class HelpTest : public testing::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    console.GetScreen().FillArea(1, 1, 80, 25, 15, 176);
    console.SetKeyHook(MakeGlobalKeyHook(context));
  }
  // Forty numbered lines, CR LF and LF line ends mixed.
  void WriteManual() {
    std::string text;
    // Odd lines end in CR LF and even ones in LF, and forty lines are more than the window's 16
    // rows, so there is something to scroll.
    for (int i = 1; i <= 40; ++i)
      text += "Help line " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    WriteBytes(dir / "MANUAL.HLP", text);
  }
};

TEST_F(HelpTest, WithoutManualNothingIsShownAndNoKeyIsRead) {
  const CellGrid before = console.GetScreen();
  ShowHelpFile(context);
  // The cast compares just the cells, leaving the screen's other state, such as the cursor, out of
  // it.
  EXPECT_EQ(static_cast<const CellGrid&>(console.GetScreen()), before);
  EXPECT_TRUE(terminal.Frames().empty());
}

TEST_F(HelpTest, ManualIsShownInItsWindowAndTheScreenComesBack) {
  WriteManual();
  // The saved state keeps the cursor as well as the cells, since the help window must restore
  // both.
  const Screen::State before = console.GetScreen().Save();
  terminal.Keys({key::kDown, key::kEsc});
  ShowHelpFile(context);
  const CellGrid& f = terminal.Frames().front();
  EXPECT_EQ(f.At(2, 3).ch, 218);
  EXPECT_EQ(f.At(75, 20).ch, 217);
  EXPECT_EQ(f.At(76, 10), (Cell{176, 15}));
  EXPECT_TRUE(f.RowText(3).find("MANUAL.HLP") != std::string::npos) << f.RowText(3);
  EXPECT_EQ(f.Text(3, 4, 11), "Help line 1");
  EXPECT_EQ(f.Text(3, 5, 12), "Help line 2 ") << "the CR of a CR LF line is not shown";
  EXPECT_EQ(static_cast<const CellGrid&>(console.GetScreen()), before.cells);
  EXPECT_EQ(console.GetScreen().Cursor(), before.cursor);
  EXPECT_EQ(terminal.Pending(), 0u);
}

TEST_F(HelpTest, TheInstalledManualServesWhereTheDirectoryHasNoneAndNeverBeforeItsOwn) {
  const std::filesystem::path installed = dir / "installed";
  std::filesystem::create_directory(installed);
  WriteBytes(installed / "MANUAL.HLP", "The installed manual\n");
  context.dataDirectory = installed;
  // One Esc for each of the two calls. The first finds only the installed manual; the second runs
  // after the directory has got its own, which must then win.
  terminal.Keys({key::kEsc, key::kEsc});
  ShowHelpFile(context);
  EXPECT_EQ(terminal.Frames().back().Text(3, 4, 20), "The installed manual");

  WriteManual();
  ShowHelpFile(context);
  EXPECT_EQ(terminal.Frames().back().Text(3, 4, 11), "Help line 1");
  EXPECT_EQ(terminal.Pending(), 0u);
}

TEST_F(HelpTest, F1InsideHelpOpensASecondWindowAndEscReturnsToTheFirstAsItWas) {
  // Each frame is taken before its key acts: frames 0 to 2 wait for the Downs, 3 for F1, 4 is the
  // second window and 5 the first one again.
  WriteManual();
  // The first window is scrolled down three lines before F1.
  terminal.Keys({key::kDown, key::kDown, key::kDown, key::kF1, key::kEsc, key::kEsc});
  ShowHelpFile(context);
  const auto& frames = terminal.Frames();
  ASSERT_EQ(frames.size(), 6u);
  const std::string firstWindowRow = frames[3].RowText(4);  // when F1 was read
  EXPECT_EQ(frames[4].Text(3, 4, 11), "Help line 1") << "the second window starts at the top";
  EXPECT_EQ(frames[5].RowText(4), firstWindowRow) << "back to the first as it was";
  EXPECT_EQ(terminal.Pending(), 0u);
}

TEST_F(HelpTest, NestingStopsAtItsLimit) {
  WriteManual();
  // Eight windows open; the next F1 is refused, so eight Esc close them all.
  for (int i = 0; i < kMaxHelpNesting; ++i) terminal.Key(key::kF1);
  for (int i = 0; i < kMaxHelpNesting; ++i) terminal.Key(key::kEsc);
  ShowHelpFile(context);
  EXPECT_EQ(terminal.Pending(), 0u);
  // Each closed window must take back its count, or later calls would reach the limit too early.
  EXPECT_EQ(context.helpNesting, 0);
}

TEST_F(HelpTest, EmptyManualGivesAnEmptyWindow) {
  WriteBytes(dir / "MANUAL.HLP", "");
  // F10 is the only key queued, so it has to close the help window, unlike on the feature page.
  terminal.Key(key::kF10);
  ShowHelpFile(context);
  const CellGrid& f = LastFrame();
  EXPECT_EQ(f.At(2, 3).ch, 218);
  // The frame stands at columns 2 and 75, which leaves the 72 columns from 3 to 74 for text.
  EXPECT_EQ(f.Text(3, 4, 72), std::string(72, ' '));
}

TEST_F(HelpTest, ManualThatIsADirectoryIsReportedInsteadOfEndingTheProgram) {
  std::filesystem::create_directory(dir / "MANUAL.HLP");
  terminal.Key(key::kEnter);
  ShowHelpFile(context);
  EXPECT_TRUE(Shows(LastFrame(), "MANUAL.HLP cannot be read")) << testing::Dump(LastFrame());
  EXPECT_EQ(terminal.Pending(), 0u);
}

TEST_F(HelpTest, ManualThatIsAFifoOrADeviceIsReportedAtOnce) {
  // Merely opening a FIFO for reading normally blocks until a writer comes, and reading /dev/zero
  // never reaches an end. The file's type must therefore be known before either can hold up the
  // program.
  struct Case {
    const char* scenario;
    std::function<void(const std::filesystem::path&)> make;
  };
  const std::vector<Case> cases = {
      {"a FIFO nobody writes to",
       [](const auto& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
      {"a link to an endless device",
       [](const auto& file) { std::filesystem::create_symlink("/dev/zero", file); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    // This clears away the previous case's entry. For a symbolic link it removes the link itself,
    // not its target, and with nothing there it does no harm.
    std::filesystem::remove(dir / "MANUAL.HLP");
    c.make(dir / "MANUAL.HLP");
    terminal.Key(key::kEnter);
    ShowHelpFile(context);
    EXPECT_TRUE(Shows(LastFrame(), "MANUAL.HLP cannot be read")) << testing::Dump(LastFrame());
    EXPECT_TRUE(Shows(LastFrame(), "not a regular file")) << testing::Dump(LastFrame());
    EXPECT_EQ(terminal.Pending(), 0u);
  }
}

TEST_F(HelpTest, HookRunsHelpOnF1AndTheMonthTableOnF4AndNeverChangesTheCode) {
  WriteManual();
  struct Case {
    KeyCode code;
    const char* shows;  // in the frame the hook waited on, or nullptr
  };
  const Case cases[] = {
      {key::kF1, "Help line 1"},
      {key::kF4, "MONTH CONVERSION TABLE"},
      {key::kF2, nullptr},
      {'a', nullptr},
  };
  for (const Case& c : cases) {
    // Frames pile up over the cases, so the count is needed to tell a new frame from one left by
    // the case before.
    const std::size_t framesBefore = terminal.Frames().size();
    // Only a key that opens a window needs an Esc to close it. For the others the queue stays
    // empty, since the hook must not read a key.
    if (c.shows) terminal.Key(key::kEsc);
    // The hook takes the code by reference and could alter it, so it works on a copy that is then
    // compared with the original.
    KeyCode code = c.code;
    GlobalKeyHook(context, code);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(terminal.Pending(), 0u);
    if (c.shows) {
      ASSERT_GT(terminal.Frames().size(), framesBefore);
      EXPECT_TRUE(Shows(LastFrame(), c.shows)) << c.code;
    } else {
      EXPECT_EQ(terminal.Frames().size(), framesBefore) << c.code;
    }
  }
}

TEST_F(HelpTest, F4OverTheMenuShowsTheTableAndThenTheMenuExactlyAsBefore) {
  DrawMainScreen(console);
  terminal.Keys({key::kRight, key::kF4, 'q', key::kEsc});
  const auto menu = BuildMainMenu(console);
  // Esc leaves the menu with 0, an id for which the dispatcher has no handler.
  EXPECT_EQ(menu->Run(key::kEnter, 0, 0), 0);
  const auto& f = terminal.Frames();
  ASSERT_EQ(f.size(), 4u);  // Right, F4, the table's key, Esc
  EXPECT_TRUE(Shows(f[2], "MONTH CONVERSION TABLE"));
  EXPECT_TRUE(Shows(f[2], "  Add  ")) << "above the menu";
  EXPECT_EQ(f[3], f[1]) << "the menu with its Add drop-down, exactly as before";
}

TEST_F(HelpTest, F1InTheMenuShowsHelpThenTheMenuBeeps) {
  WriteManual();
  DrawMainScreen(console);
  terminal.Keys({key::kF1, key::kEsc, key::kEsc});
  const auto menu = BuildMainMenu(console);
  EXPECT_EQ(menu->Run(key::kEnter, 0, 0), 0);
  EXPECT_TRUE(Shows(terminal.Frames()[1], "Help line 1"));
  // The hook leaves F1 unchanged, so once the help is closed the menu still receives the key, has
  // no use for it and beeps once.
  const std::vector<ScriptedTerminal::ToneRecord> beep = {{2000, 100}};
  EXPECT_EQ(terminal.Tones(), beep);
}

}  // namespace
}  // namespace bn
