// The ncurses backend in a real terminal: the test driver under tmux draws a
// known test card and logs every event it gets as "#N: CODE".

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "platform/input/KeyCode.h"
#include "tests/e2e/TmuxHarness.h"

namespace bn {
namespace {

constexpr const char* kReady = "Ready";

class DriverTest : public ::testing::Test {
 protected:
  void StartDriver(TmuxHarness::Options options = {}) {
    tmux_.emplace(std::move(options));
    // Some tests crash it on purpose: no core file in the working directory.
    tmux_->Start("ulimit -c 0; " +
                 TmuxHarness::ShellQuote(TmuxHarness::BuildPath("tests/e2e_driver").string()));
    ASSERT_TRUE(tmux_->WaitForText(kReady));
  }
  TmuxHarness& Tmux() { return *tmux_; }

  // The driver's log line for its n-th event.
  static std::string Logged(int n, int code) {
    return "#" + std::to_string(n) + ": " + std::to_string(code);
  }

  // Ends the driver and checks that the terminal was given back whole: modes,
  // normal screen, cursor, no mouse reports, and a shell that works.
  void ExpectTerminalGivenBack() {
    EXPECT_TRUE(Tmux().TerminalModesRestored());
    ASSERT_TRUE(Tmux().WaitForText(TmuxHarness::kShellPrompt));
    EXPECT_EQ(Tmux().Query("#{alternate_on} #{cursor_flag} #{mouse_any_flag} "
                           "#{keypad_cursor_flag}"),
              "0 1 0 0");
    Tmux().SendText("echo shell-$((40+2))");
    Tmux().SendKeys({"Enter"});
    EXPECT_TRUE(Tmux().WaitForText("shell-42"));
  }

  std::optional<TmuxHarness> tmux_;
};

TEST_F(DriverTest, TestCardShowsCp437GlyphsWhereDrawn) {
  StartDriver();
  const std::vector<std::string> rows = Tmux().Capture();
  EXPECT_EQ(Glyphs(rows[0], 1, 2), "╔═");
  EXPECT_EQ(Glyphs(rows[0], 15, 12), " E2E DRIVER ");
  EXPECT_EQ(Glyphs(rows[0], 40, 1), "╗");
  EXPECT_EQ(Glyphs(rows[0], 42, 2), "┌─");
  EXPECT_EQ(Glyphs(rows[8], 1, 2), "╚═");
  EXPECT_EQ(Glyphs(rows[2], 1, 15), "║ ░▒▓█▄▀■─═│║é ");
  EXPECT_EQ(Glyphs(rows[3], 3, 32), "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂");
  EXPECT_EQ(Glyphs(rows[24], 80, 1), "■") << "the bottom-right cell";
  EXPECT_EQ(Glyphs(rows[23], 1, 6), "Ready ");
}

TEST_F(DriverTest, ControlBytesInCellsShowAsGlyphsAndDoNothing) {
  StartDriver();
  // The cells hold Esc [ 2 J, CSI and BEL: sent raw they would have cleared
  // the screen and eaten the text after them.
  EXPECT_EQ(Glyphs(Tmux().Row(5), 3, 11), "←[2J¢•<-raw");
  EXPECT_EQ(Glyphs(Tmux().Row(1), 1, 1), "╔");
}

TEST_F(DriverTest, CursorStandsWhereTheScreenPutsIt) {
  StartDriver();
  EXPECT_EQ(Tmux().Query("#{cursor_x},#{cursor_y} #{cursor_flag}"), "9,23 1");
}

// Colours as they reach the terminal: the expected colour of a PC attribute.
struct ExpectedStyle {
  int fg, bg;
  bool bold;
};
ExpectedStyle Expect(int pcFg, int pcBg, bool eightColours) {
  if (eightColours) return {AnsiColour(pcFg & 7), AnsiColour(pcBg), pcFg >= 8};
  return {AnsiColour(pcFg), AnsiColour(pcBg), false};
}

class ColourTest : public DriverTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ColourTest, AttributesBecomeColoursBoldAndBlink) {
  TmuxHarness::Options options;
  options.term = GetParam();
  StartDriver(options);
  const bool eight = options.term == "screen";
  const auto cells = Tmux().CaptureStyled();
  auto check = [&](int x, int y, int pcFg, int pcBg, const char* what) {
    const TmuxHarness::StyledCell& cell = cells[y - 1][x - 1];
    const ExpectedStyle want = Expect(pcFg, pcBg, eight);
    EXPECT_EQ(cell.fg, want.fg) << what << " at " << x << "," << y;
    EXPECT_EQ(cell.bg, want.bg) << what << " at " << x << "," << y;
    EXPECT_EQ(cell.bold, want.bold) << what << " at " << x << "," << y;
  };
  for (int fg = 0; fg < 16; ++fg) check(3 + fg, 7, fg, 0, "foreground");
  for (int bg = 0; bg < 8; ++bg) check(3 + bg, 8, 15, bg, "background");
  check(1, 1, 15, 1, "frame");
  check(16, 1, 14, 1, "title");
  check(3, 3, 7, 1, "glyph");
  check(80, 25, 15, 4, "corner");
  for (int x = 20; x < 25; ++x) EXPECT_TRUE(cells[6][x - 1].blink) << "BLINK at " << x;
  EXPECT_FALSE(cells[6][2].blink);
}

INSTANTIATE_TEST_SUITE_P(Terminals, ColourTest, ::testing::Values("tmux-256color", "screen"));

struct KeyCase {
  const char* key;  // tmux key name, or literal text when `text` is set
  int code;
  bool text = false;
};

class KeyTest : public DriverTest, public ::testing::WithParamInterface<const char*> {};

// The same keys on a terminal whose description names the modified keys
// (tmux-256color), on one that does not (screen), and on one whose
// description names hardly any of them (vt100: F5 to F10 differ).
TEST_P(KeyTest, KeysArriveAsTheirPcCodes) {
  const KeyCase cases[] = {
      {"F1", key::kF1},
      {"F4", key::kF4},
      {"F5", key::kF5},
      {"F10", key::kF10},
      {"Up", key::kUp},
      {"Down", key::kDown},
      {"Left", key::kLeft},
      {"Right", key::kRight},
      {"Home", key::kHome},
      {"End", key::kEnd},
      {"PPage", key::kPgUp},
      {"NPage", key::kPgDn},
      {"C-PPage", key::kCtrlPgUp},
      {"C-NPage", key::kCtrlPgDn},
      {"C-F5", key::kCtrlF5},
      {"M-F5", key::kAltF5},
      {"M-t", key::Alt('T')},
      {"M-T", key::Alt('T')},
      {"M-u", key::Alt('U')},
      {"M-o", key::Alt('O')},
      {"Escape", key::kEsc},
      {"Tab", key::kTab},
      {"BTab", key::kShiftTab},
      {"Enter", key::kEnter},
      {"BSpace", key::kBackspace},
      {"Space", key::kSpace},
      {"a", 'a'},
      {"é", 130, true},
      {"░", 176, true},
  };
  TmuxHarness::Options options;
  options.term = GetParam();
  StartDriver(options);
  int n = 0;
  for (const KeyCase& c : cases) {
    if (c.text) {
      Tmux().SendText(c.key);
    } else {
      Tmux().SendKeys({c.key});
    }
    // Waiting for each one also keeps a lone Esc apart from the next key.
    ASSERT_TRUE(Tmux().WaitForText(Logged(++n, c.code))) << "key " << c.key;
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeyTest, ::testing::Values("tmux-256color", "screen", "vt100"));

TEST_F(DriverTest, UnknownSequencesAreNeitherEscNorLetters) {
  StartDriver();
  for (const char* sequence : {"\x1b[25~", "\x1b[1;5Z", "\x1b[57;5u", "\x1b[E", "\x1b[200~"}) {
    Tmux().SendBytes(sequence);
  }
  Tmux().SendText("z");
  ASSERT_TRUE(Tmux().WaitForText(Logged(1, 'z')));
  Tmux().SendBytes("\x1b[B");
  ASSERT_TRUE(Tmux().WaitForText(Logged(2, key::kDown)));
}

TEST_F(DriverTest, TextWithoutACp437FormIsRefused) {
  StartDriver();
  Tmux().SendText("€");
  Tmux().SendText("中x");
  ASSERT_TRUE(Tmux().WaitForText(Logged(1, 'x')));
}

TEST_F(DriverTest, MousePressArrivesWithItsCell) {
  StartDriver();
  Tmux().Click(10, 5);
  ASSERT_TRUE(Tmux().WaitForText(Logged(1, 513) + " at 10,5"));
  Tmux().Click(80, 25);
  ASSERT_TRUE(Tmux().WaitForText(Logged(2, 513) + " at 80,25"));
}

TEST_F(DriverTest, TooSmallTerminalShowsANoticeUntilLargeEnough) {
  StartDriver();
  Tmux().Resize(60, 20);
  ASSERT_TRUE(Tmux().WaitForText("BELLNOTES needs a terminal of at least 80 x 25."));
  EXPECT_TRUE(Tmux().WaitForText("This one is 60 x 20."));
  EXPECT_TRUE(Tmux().WaitForText("Make it larger to go on, or press q or Esc to leave."));
  Tmux().Resize(80, 25);
  ASSERT_TRUE(Tmux().WaitForText(kReady));
  EXPECT_EQ(Glyphs(Tmux().Row(3), 1, 15), "║ ░▒▓█▄▀■─═│║é ");
  Tmux().SendText("b");
  ASSERT_TRUE(Tmux().WaitForText(Logged(1, 'b')));
  EXPECT_EQ(Tmux().Query("#{cursor_x},#{cursor_y}"), "9,23");
}

TEST_F(DriverTest, StartingInATooSmallTerminalWaitsForItToGrow) {
  TmuxHarness::Options options;
  options.width = 79;
  tmux_.emplace(options);
  Tmux().Start(TmuxHarness::ShellQuote(TmuxHarness::BuildPath("tests/e2e_driver").string()));
  ASSERT_TRUE(Tmux().WaitForText("This one is 79 x 25."));
  Tmux().Resize(100, 30);
  ASSERT_TRUE(Tmux().WaitForText(kReady));
  // The canvas stands at the top-left; the rest of the terminal stays blank.
  EXPECT_EQ(Glyphs(Tmux().Row(1), 79, 3), "┐  ");
  EXPECT_EQ(Glyphs(Tmux().Row(25), 80, 1), "■");
  EXPECT_EQ(Tmux().Row(26), std::string(100, ' '));
}

TEST_F(DriverTest, NormalExitGivesTheTerminalBack) {
  StartDriver();
  Tmux().SendText("q");
  ASSERT_TRUE(Tmux().WaitForExit());
  EXPECT_EQ(Tmux().ExitStatus(), 0);
  // Printed after the terminal was given back.
  EXPECT_TRUE(Tmux().WaitForText("e2e_driver: finished"));
  ExpectTerminalGivenBack();
}

TEST_F(DriverTest, FatalErrorGivesTheTerminalBackBeforeItsMessage) {
  StartDriver();
  Tmux().SendText("f");
  ASSERT_TRUE(Tmux().WaitForExit());
  EXPECT_EQ(Tmux().ExitStatus(), 101);
  EXPECT_TRUE(Tmux().WaitForText("Runtime error 101 at E2E DRIVER."));
  ExpectTerminalGivenBack();
}

class EndingSignalTest : public DriverTest, public ::testing::WithParamInterface<int> {};

TEST_P(EndingSignalTest, SignalGivesTheTerminalBackAndStillEndsTheProgram) {
  StartDriver();
  Tmux().Signal(GetParam());
  ASSERT_TRUE(Tmux().WaitForExit());
  EXPECT_EQ(Tmux().ExitStatus(), 128 + GetParam()) << "ended by the signal itself";
  ExpectTerminalGivenBack();
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// The driver's keys that end it as a bug would, and the signal that does it.
struct BugCase {
  const char* key;
  int signal;
};

class BugSignalTest : public DriverTest, public ::testing::WithParamInterface<BugCase> {};

TEST_P(BugSignalTest, ACrashGivesTheTerminalBackAndStillEndsAsACrash) {
  StartDriver();
  Tmux().SendText(GetParam().key);
  ASSERT_TRUE(Tmux().WaitForExit());
  int expected = 128 + GetParam().signal;
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer takes the fault over, reports it and exits with 1.
  if (GetParam().signal == SIGSEGV) expected = 1;
#endif
  EXPECT_EQ(Tmux().ExitStatus(), expected);
  ExpectTerminalGivenBack();
}

INSTANTIATE_TEST_SUITE_P(Signals, BugSignalTest,
                         ::testing::Values(BugCase{"!", SIGABRT}, BugCase{"*", SIGSEGV}),
                         [](const auto& info) {
                           return std::string(sigabbrev_np(info.param.signal));
                         });

}  // namespace
}  // namespace bn
