// The real bellnotes binary under a file-size limit (prlimit --fsize): a
// write past it fails and ends the program with its runtime error, the
// terminal given back, OUTFILE as it was and no temporary file left, instead
// of the program being killed by SIGXFSZ with the terminal left raw.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/BellnotesSession.h"

namespace bn {
namespace {

namespace fs = std::filesystem;
using testing::Holidays;
using testing::kInfoItem;
using testing::kTitlePrompt;
using testing::ReadBytes;
using testing::WriteBytes;

const std::string kYearly = " Y1231                   New Year's Eve party\r\n";

struct LimitCase {
  const char* name;
  std::optional<std::string> outfile;  // none: the first start creates it
  std::size_t limit;
  // tmux key names (or, with a leading '=', literal text) from the open menu.
  std::vector<std::string> keys;
  const char* waitFor;  // before the last key
  const char* message;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

class FileSizeLimitE2eTest : public testing::BellnotesSession,
                             public ::testing::WithParamInterface<LimitCase> {
 protected:
  void SetUp() override {
    BellnotesSession::SetUp();
    if (std::system("command -v prlimit >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "prlimit is not installed";
    }
  }
};

TEST_P(FileSizeLimitE2eTest, AWritePastTheLimitEndsWithTheRuntimeErrorAndLosesNothing) {
  const LimitCase& c = GetParam();
  TmuxHarness& tmux = Make();
  const fs::path outfile = tmux.WorkDir() / "OUTFILE";
  if (c.outfile) WriteBytes(outfile, *c.outfile);

  tmux.Start("prlimit --fsize=" + std::to_string(c.limit) + " " + CommandLine());
  ASSERT_TRUE(tmux.WaitForText(kTitlePrompt));
  tmux.SendText("x");
  if (c.outfile) {
    ASSERT_TRUE(tmux.WaitForText(kInfoItem));
  }
  for (std::size_t i = 0; i < c.keys.size(); ++i) {
    if (i + 1 == c.keys.size()) {
      ASSERT_TRUE(tmux.WaitForText(c.waitFor));
    }
    if (c.keys[i].starts_with('=')) {
      tmux.SendText(c.keys[i].substr(1));
    } else {
      tmux.SendKeys({c.keys[i]});
    }
  }

  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitStatus(), 101);
  EXPECT_TRUE(tmux.WaitForText(c.message));
  EXPECT_TRUE(tmux.TerminalModesRestored());
  EXPECT_EQ(tmux.Query("#{alternate_on} #{cursor_flag} #{mouse_any_flag}"), "0 1 0");
  std::set<std::string> expected = {"printer"};
  if (c.outfile) {
    expected.insert("OUTFILE");
    EXPECT_EQ(ReadBytes(outfile), *c.outfile);
  }
  EXPECT_EQ(Names(tmux.WorkDir()), expected) << "no temporary file";
}

INSTANTIATE_TEST_SUITE_P(
    Writes, FileSizeLimitE2eTest,
    ::testing::Values(
        LimitCase{
            "FirstStart", std::nullopt, 300, {}, "", "Runtime error 101 at creating OUTFILE."},
        // The file already fills the limit: not one byte of the line fits.
        LimitCase{"Add",
                  Holidays(),
                  Holidays().size(),
                  {"Right", "d", "=Water plants", "F10"},
                  "Water plants",
                  "Runtime error 101 at appending to OUTFILE."},
        LimitCase{"Delete",
                  Holidays() + kYearly,
                  300,
                  {"Right", "Right", "Down", "Down", "Enter", "Enter", "F10"},
                  "\u221A1231",
                  "Runtime error 101 at rewriting OUTFILE."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bn
