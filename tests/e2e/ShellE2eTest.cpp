// The real bellnotes binary under tmux at 80 x 25: start-up and OUTFILE,
// the main screen, the menu's keys, F1 and F4, Exit, and the fatal path.
// "Today" is fixed with faketime, the program may not set the clock, and the
// printer is a file in the test's own directory.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "store/ReminderFile.h"
#include "tests/e2e/TmuxHarness.h"

namespace bn {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFakeToday = "1993-03-07 14:05:00";
constexpr const char* kTitlePrompt = "Press any key to continue";
constexpr const char* kInfoItem = "Bellnotes 3.0 features";
constexpr const char* kHint = "Press <F1> anytime to get On-Line Help";

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Holidays() {
  std::string bytes;
  for (const std::string& line : DefaultHolidayLines()) bytes += line + "\r\n";
  return bytes;
}

bool OnPath(const char* program) {
  const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// faketime preloads its library ahead of a sanitizer's runtime, which the
// runtime would refuse; the sanitizer still works behind it.
std::string SanitizerOptions() {
  const char* given = std::getenv("ASAN_OPTIONS");
  std::string options = given != nullptr ? given : "";
  if (!options.empty()) options += ':';
  return options + "verify_asan_link_order=0";
}

// `count` glyphs of a UTF-8 row from column x (from 1).
std::string Glyphs(const std::string& row, int x, int count) {
  std::size_t start = 0;
  for (int column = 1; column < x && start < row.size(); ++column) {
    do ++start;
    while (start < row.size() && (static_cast<unsigned char>(row[start]) & 0xC0) == 0x80);
  }
  std::size_t end = start;
  for (int n = 0; n < count && end < row.size(); ++n) {
    do ++end;
    while (end < row.size() && (static_cast<unsigned char>(row[end]) & 0xC0) == 0x80);
  }
  return row.substr(start, end - start);
}

std::string Repeat(const std::string& glyph, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += glyph;
  return out;
}

class ShellE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
    if (!OnPath("faketime")) GTEST_SKIP() << "faketime is not installed";
  }

  // Makes the harness. The printer is a file in the working directory's
  // "printer" folder, which stays writable when a test locks the directory.
  TmuxHarness& Make() {
    TmuxHarness::Options options;
    options.env = {{"BELLNOTES_PRINTER", "printer/LPT1"}, {"ASAN_OPTIONS", SanitizerOptions()}};
    tmux_.emplace(options);
    fs::create_directories(tmux_->WorkDir() / "printer");
    return *tmux_;
  }

  // The program with "today" fixed and without the right to set the clock;
  // `dropFileRights` also takes root's right to ignore file permissions.
  std::string CommandLine(bool dropFileRights = false) const {
    std::string line = "faketime " + TmuxHarness::ShellQuote(kFakeToday) + " ";
    if (::geteuid() == 0) {
      line += "setpriv --bounding-set=-sys_time";
      if (dropFileRights) line += ",-dac_override,-dac_read_search,-fowner";
      line += " ";
    }
    return line + TmuxHarness::ShellQuote(TmuxHarness::BuildPath("app/bellnotes").string());
  }

  // Starts the program and passes the title screen.
  void StartToMenu() {
    TmuxHarness& tmux = *tmux_;
    tmux.Start(CommandLine());
    ASSERT_TRUE(tmux.WaitForText(kTitlePrompt));
    tmux.SendText("x");
    ASSERT_TRUE(tmux.WaitForText(kInfoItem));
    ASSERT_TRUE(tmux.WaitForText(kHint));
  }

  void ExitAndExpectUsableTerminal() {
    TmuxHarness& tmux = *tmux_;
    tmux.SendText("E");
    ASSERT_TRUE(tmux.WaitForExit());
    EXPECT_EQ(tmux.ExitStatus(), 0);
    EXPECT_TRUE(tmux.TerminalModesRestored());
    ASSERT_TRUE(tmux.WaitForText(TmuxHarness::kShellPrompt));
    tmux.SendText("echo shell-$((40+2))");
    tmux.SendKeys({"Enter"});
    EXPECT_TRUE(tmux.WaitForText("shell-42"));
  }

  std::optional<TmuxHarness> tmux_;
};

TEST_F(ShellE2eTest, FirstStartCreatesOutfileWithTheHolidaysAndASecondStartLeavesIt) {
  TmuxHarness& tmux = Make();
  const fs::path outfile = tmux.WorkDir() / "OUTFILE";
  StartToMenu();
  EXPECT_EQ(ReadBytes(outfile), Holidays());
  ExitAndExpectUsableTerminal();

  // A second start in the same directory, from the shell left in the pane,
  // does not touch the file, whatever it holds by then.
  std::ofstream(outfile, std::ios::app | std::ios::binary) << " D                       added\r\n";
  const auto written = fs::last_write_time(outfile);
  tmux.SendText(CommandLine());
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText(kTitlePrompt));
  tmux.SendText("x");
  ASSERT_TRUE(tmux.WaitForText(kInfoItem));
  tmux.SendText("E");
  ASSERT_TRUE(tmux.WaitForTextGone(kInfoItem));
  tmux.SendText("echo second-$((1+1))");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("second-2"));
  EXPECT_EQ(ReadBytes(outfile), Holidays() + " D                       added\r\n");
  EXPECT_EQ(fs::last_write_time(outfile), written);
}

TEST_F(ShellE2eTest, ExistingEmptyOutfileStaysEmpty) {
  TmuxHarness& tmux = Make();
  std::ofstream(tmux.WorkDir() / "OUTFILE", std::ios::binary);
  StartToMenu();
  ExitAndExpectUsableTerminal();
  EXPECT_EQ(ReadBytes(tmux.WorkDir() / "OUTFILE"), "");
}

TEST_F(ShellE2eTest, TitleThenMainScreenWithTheInfoDropDownOpen) {
  TmuxHarness& tmux = Make();
  tmux.Start(CommandLine());
  ASSERT_TRUE(tmux.WaitForText(kTitlePrompt));
  const std::vector<std::string> title = tmux.Capture();
  EXPECT_EQ(Glyphs(title[4], 35, 9), "BELLNOTES");
  EXPECT_EQ(Glyphs(title[9], 20, 23), "               Version:");
  EXPECT_EQ(Glyphs(title[11], 20, 28), "        *******       ******");
  EXPECT_EQ(Glyphs(title[24], 1, 1), "└");
  EXPECT_EQ(Glyphs(title[24], 27, 25), kTitlePrompt);
  tmux.SendKeys({"F4"});  // only dismisses the title
  ASSERT_TRUE(tmux.WaitForText(kInfoItem));
  ASSERT_TRUE(tmux.WaitForText(kHint));

  const std::vector<std::string> rows = tmux.Capture();
  EXPECT_EQ(Glyphs(rows[0], 1, 80),
            "  Info    Add    Delete    View    Print    Report    Special"
            "    Help    Exit   ");
  EXPECT_EQ(Glyphs(rows[1], 1, 32), Repeat("▀", 3) + "■" + Repeat("▀", 27) + "░");
  EXPECT_EQ(Glyphs(rows[2], 1, 32), "             Menu              ░");
  EXPECT_EQ(Glyphs(rows[3], 1, 32), Repeat("_", 31) + "░");
  EXPECT_EQ(Glyphs(rows[4], 1, 32), "    Bellnotes 3.0 features     ░");
  EXPECT_EQ(Glyphs(rows[5], 1, 32), std::string(31, ' ') + "░");
  for (int y = 7; y <= 24; ++y) {
    if (y == 20) continue;
    EXPECT_EQ(Glyphs(rows[y - 1], 1, 80), Repeat("░", 80)) << "row " << y;
  }
  EXPECT_EQ(Glyphs(rows[19], 1, 80), Repeat("░", 18) + kHint + Repeat("░", 80 - 18 - 38));
  EXPECT_EQ(Glyphs(rows[24], 1, 80),
            std::string(23, ' ') + "Information on Bellnotes 3.0   " + std::string(26, ' '));

  // Colours: the highlighted title and item white on red with a yellow hot
  // letter, other titles white on blue, the shade white on black.
  const auto cells = tmux.CaptureStyled();
  struct Colour {
    int x, y, fg, bg;
    const char* what;
  };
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
    const TmuxHarness::StyledCell& cell = cells[c.y - 1][c.x - 1];
    EXPECT_EQ(cell.fg, AnsiColour(c.fg)) << c.what;
    EXPECT_EQ(cell.bg, AnsiColour(c.bg)) << c.what;
  }
  ExitAndExpectUsableTerminal();
}

TEST_F(ShellE2eTest, EscClosesTheMenuWhichComesBackWithInfoOpen) {
  Make();
  StartToMenu();
  TmuxHarness& tmux = *tmux_;
  tmux.SendKeys({"Right"});
  ASSERT_TRUE(tmux.WaitForText("Reminds you for X number of days"));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone("Reminds you for X number of days"));
  EXPECT_TRUE(tmux.WaitForText(kInfoItem));
  EXPECT_TRUE(tmux.WaitForText("Information on Bellnotes 3.0"));
  ExitAndExpectUsableTerminal();
}

TEST_F(ShellE2eTest, AcceleratorBOpensTheFeaturePageFromAnotherDropDown) {
  Make();
  StartToMenu();
  TmuxHarness& tmux = *tmux_;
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
  const std::vector<std::string> before = tmux.Capture();
  tmux.SendKeys({"F4"});
  ASSERT_TRUE(tmux.WaitForText("MONTH CONVERSION TABLE"));
  EXPECT_EQ(Glyphs(tmux.Row(8), 51, 16), " JANUARY   -  01");
  EXPECT_EQ(Glyphs(tmux.Row(21), 51, 17), "<<PRESS ANY KEY>>");
  tmux.SendText("q");
  ASSERT_TRUE(tmux.WaitForTextGone("MONTH CONVERSION TABLE"));
  EXPECT_EQ(tmux.Capture(), before);
  ExitAndExpectUsableTerminal();
}

TEST_F(ShellE2eTest, F1WithoutManualShowsNothingAndWithItShowsTheManual) {
  TmuxHarness& tmux = Make();
  StartToMenu();
  // Without MANUAL.HLP: F1 only beeps; the next key acts on the menu.
  tmux.SendKeys({"F1", "Right"});
  ASSERT_TRUE(tmux.WaitForText("Reminds you for X number of days"));
  EXPECT_NE(tmux.ScreenDump().find("Reminds you"), std::string::npos);
  EXPECT_EQ(tmux.ScreenDump().find("MANUAL.HLP"), std::string::npos);

  // The manual shipped with the program, put in place while it runs.
  fs::copy_file(fs::path(BELLNOTES_SOURCE_DIR) / "MANUAL.HLP", tmux.WorkDir() / "MANUAL.HLP");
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
  fs::permissions(tmux.WorkDir(), fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  tmux.Start(CommandLine(true));
  ASSERT_TRUE(tmux.WaitForText(kTitlePrompt));
  tmux.SendText("x");
  ASSERT_TRUE(tmux.WaitForExit());
  fs::permissions(tmux.WorkDir(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(tmux.ExitStatus(), 5);
  EXPECT_TRUE(tmux.WaitForText("Runtime error 5 at creating OUTFILE.")) << tmux.ScreenDump();
  EXPECT_TRUE(tmux.TerminalModesRestored());
  EXPECT_FALSE(fs::exists(tmux.WorkDir() / "OUTFILE"));
}

}  // namespace
}  // namespace bn
