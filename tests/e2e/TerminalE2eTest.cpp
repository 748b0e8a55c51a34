// The real bellnotes binary and the terminal it is given: refused where it
// cannot work, before any escape code; the notice of a terminal too small;
// suspended and resumed from a shell; drawn in the locale's character set.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/BellnotesSession.h"

namespace bn {
namespace {

namespace fs = std::filesystem;
using testing::kInfoItem;
using testing::kTitlePrompt;
using testing::ReadBytes;

constexpr const char* kUsage = "Usage: bellnotes [-h | --help] [-V | --version]\n";
constexpr const char* kRunPrompt = "run$ ";

std::string Binary() {
  return TmuxHarness::ShellQuote(TmuxHarness::BuildPath("app/bellnotes").string());
}

class TerminalE2eTest : public testing::BellnotesSession {
 protected:
  // An interactive shell in the pane, with job control, to type commands to.
  void StartShell() {
    tmux_->Start(std::string("PS1='") + kRunPrompt + "' /bin/sh -i");
    ASSERT_TRUE(tmux_->WaitForText(kRunPrompt));
  }
  void Type(const std::string& command) {
    tmux_->SendText(command);
    tmux_->SendKeys({"Enter"});
  }
};

// Every cell's glyph and colours, to compare two screens.
std::string ScreenAndStyles(TmuxHarness& tmux) {
  std::string dump;
  for (const auto& row : tmux.CaptureStyled()) {
    for (const TmuxHarness::StyledCell& c : row) {
      dump += c.glyph + " " + std::to_string(c.fg) + "/" + std::to_string(c.bg) +
              (c.bold ? "b" : "") + (c.blink ? "k" : "") + (c.reverse ? "r" : "") + ";";
    }
    dump += "\n";
  }
  return dump;
}

struct Outcome {
  int status = -1;
  std::string out, err;
};

// The binary outside any terminal, as a script or a pipe runs it.
Outcome RunWithoutTerminal(const fs::path& dir, const std::string& arguments) {
  const std::string command = "cd " + TmuxHarness::ShellQuote(dir.string()) + " && " + Binary() +
                              " " + arguments + " </dev/null >out 2>err";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(dir / "out"),
          ReadBytes(dir / "err")};
}

TEST_F(TerminalE2eTest, OutsideATerminalItSaysSoAndWritesNoEscapeCode) {
  const TmuxHarness& tmux = Make();
  struct Case {
    const char* arguments;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {"", 1, "", "bellnotes: standard input is not a terminal\n"},
      {"--bogus", 2, "", std::string("bellnotes: unknown option \"--bogus\"\n") + kUsage},
      {"OUTFILE", 2, "", std::string("bellnotes: unexpected argument \"OUTFILE\"\n") + kUsage},
      {"-V", 0, "bellnotes 3.0\n", ""},
  };
  for (const Case& c : cases) {
    const Outcome o = RunWithoutTerminal(tmux.WorkDir(), c.arguments);
    EXPECT_EQ(o.status, c.status) << c.arguments;
    EXPECT_EQ(o.out, c.out) << c.arguments;
    EXPECT_EQ(o.err, c.err) << c.arguments;
  }
  EXPECT_FALSE(fs::exists(tmux.WorkDir() / "OUTFILE")) << "it never started";
}

TEST_F(TerminalE2eTest, OutputToAFileIsRefusedBeforeAnyEscapeCode) {
  TmuxHarness& tmux = Make();
  tmux.Start(CommandLine() + " >captured");
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitStatus(), 1);
  EXPECT_TRUE(tmux.WaitForText("bellnotes: standard output is not a terminal"));
  EXPECT_EQ(ReadBytes(tmux.WorkDir() / "captured"), "");
  EXPECT_TRUE(tmux.TerminalModesRestored());
}

class TerminalTypeTest : public TerminalE2eTest,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(TerminalTypeTest, ATypeThatCannotPlaceTheCursorIsRefused) {
  TmuxHarness::Options options;
  options.term = GetParam();
  TmuxHarness& tmux = Make(options);
  tmux.Start(CommandLine());
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitStatus(), 1);
  const std::string expected = std::string("bellnotes: cannot use the terminal type \"") +
                               GetParam() + "\": " +
                               (options.term == "dumb" ? "it cannot place the cursor"
                                                       : "it has no description on this system");
  EXPECT_TRUE(tmux.WaitForText(expected));
  EXPECT_EQ(tmux.Query("#{alternate_on} #{mouse_any_flag}"), "0 0");
  EXPECT_FALSE(fs::exists(tmux.WorkDir() / "OUTFILE")) << "it never started";
}

INSTANTIATE_TEST_SUITE_P(Types, TerminalTypeTest, ::testing::Values("dumb", "no-such-terminal"));

struct LeaveCase {
  const char* key;  // tmux key name
  int status;       // Ctrl-C ends the program by its signal, as everywhere
};
class TooSmallTest : public TerminalE2eTest, public ::testing::WithParamInterface<LeaveCase> {};

// From a shell of its own, which Ctrl-C does not end with the program.
TEST_P(TooSmallTest, TheNoticeSaysWhatIsNeededAndItsKeysLeaveCleanly) {
  TmuxHarness::Options options;
  options.height = 24;  // the most common default
  TmuxHarness& tmux = Make(options);
  StartShell();
  Type(CommandLine());
  ASSERT_TRUE(tmux.WaitForText("BELLNOTES needs a terminal of at least 80 x 25."));
  EXPECT_TRUE(tmux.WaitForText("This one is 80 x 24."));
  EXPECT_TRUE(tmux.WaitForText("Make it larger to go on, or press q or Esc to leave."));

  // Other keys do not reach the screen beneath: the title still waits.
  tmux.SendText("x");
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitForText(kTitlePrompt));
  tmux.Resize(80, 24);
  ASSERT_TRUE(tmux.WaitForText("This one is 80 x 24."));

  tmux.SendKeys({GetParam().key});
  ASSERT_TRUE(tmux.WaitForTextGone("This one is 80 x 24."));
  EXPECT_EQ(tmux.Query("#{alternate_on} #{cursor_flag} #{mouse_any_flag}"), "0 1 0");
  Type("exit $?");
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitStatus(), GetParam().status) << "the program's own exit status";
  EXPECT_TRUE(tmux.TerminalModesRestored());
}

INSTANTIATE_TEST_SUITE_P(Keys, TooSmallTest,
                         ::testing::Values(LeaveCase{"q", 0}, LeaveCase{"Escape", 0},
                                           LeaveCase{"C-c", 128 + 2}),
                         [](const auto& info) {
                           return std::string(
                               info.param.key == std::string("C-c") ? "CtrlC" : info.param.key);
                         });

TEST_F(TerminalE2eTest, AfterSuspendAndResumeTheScreenAndKeysComeBack) {
  TmuxHarness& tmux = Make();
  StartShell();
  Type(CommandLine());
  ASSERT_TRUE(tmux.WaitForText(kTitlePrompt));
  tmux.SendText("x");
  ASSERT_TRUE(tmux.WaitForText(kInfoItem));
  const std::string before = ScreenAndStyles(tmux);
  const std::string modes =
      tmux.Query("#{alternate_on} #{mouse_any_flag} #{cursor_flag} #{cursor_x},#{cursor_y}");
  EXPECT_EQ(modes.substr(0, 3), "1 1");

  tmux.SendKeys({"C-z"});
  ASSERT_TRUE(tmux.WaitForTextGone(kInfoItem));
  EXPECT_EQ(tmux.Query("#{alternate_on} #{mouse_any_flag}"), "0 0") << "given back while stopped";
  Type("fg");
  ASSERT_TRUE(tmux.WaitForText(kInfoItem));
  EXPECT_EQ(tmux.Query("#{alternate_on} #{mouse_any_flag} #{cursor_flag} #{cursor_x},#{cursor_y}"),
            modes);
  EXPECT_EQ(ScreenAndStyles(tmux), before) << tmux.ScreenDump();

  // The first key after the resume is a key, not the letters of its sequence.
  tmux.SendKeys({"Right"});
  ASSERT_TRUE(tmux.WaitForText("Reminds you for X number of days"));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText(kInfoItem));
  tmux.SendText("E");
  ASSERT_TRUE(tmux.WaitForTextGone(kInfoItem));
  Type("exit $?");
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitStatus(), 0) << "the program's own exit status";
}

TEST_F(TerminalE2eTest, WithoutAUtf8LocaleNoUtf8ByteReachesTheTerminal) {
  TmuxHarness& tmux = Make();
  StartShell();
  const fs::path bytes = tmux.WorkDir() / "sent";
  tmux.RecordOutput(bytes);
  Type("LC_ALL=C " + TmuxHarness::ShellQuote(TmuxHarness::BuildPath("tests/e2e_driver").string()));
  ASSERT_TRUE(tmux.WaitForText("Ready"));
  EXPECT_EQ(Glyphs(tmux.Row(3), 14, 1), "e") << "the card's \"é\" as a plain \"e\"";
  tmux.SendText("q");
  ASSERT_TRUE(tmux.WaitForText("e2e_driver: finished"));
  const std::string sent = ReadBytes(bytes);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    ASSERT_LT(static_cast<unsigned char>(sent[i]), 0x80) << "byte " << i << " of " << sent.size();
  }
  // The frame in the terminal's line-drawing set: "l" the corner and "q"
  // the line, after the description's smacs (Esc ( 0, or SO to a G1 that
  // holds the set).
  EXPECT_TRUE(sent.find("\x1b(0") != std::string::npos || sent.find('\x0e') != std::string::npos);
  EXPECT_NE(sent.find("lqqqqqqqqqqqqq"), std::string::npos);
}

}  // namespace
}  // namespace bn
