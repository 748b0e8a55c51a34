// The real bellnotes binary under an address-space limit (prlimit --as):
// memory that runs out while a command holds the reminder file is a file too
// large for it, the runtime error of a failed read, with the terminal given
// back, instead of an abort with the terminal left raw.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/BellnotesSession.h"

namespace bn {
namespace {

using testing::kInfoItem;
using testing::kTitlePrompt;
using testing::WriteBytes;

// Room enough for the program to start and show its menu.
constexpr long kMemoryLimit = 64L << 20;

std::string Repeated(const std::string& line, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += line;
  return all;
}

struct MemoryCase {
  const char* name;
  std::string outfile;
  // tmux key names (or, with a leading '=', literal text) from the open menu.
  std::vector<std::string> keys;
};

void PrintTo(const MemoryCase& c, std::ostream* os) {
  *os << c.name;
}

class MemoryLimitE2eTest : public testing::BellnotesSession,
                           public ::testing::WithParamInterface<MemoryCase> {
 protected:
  void SetUp() override {
    BellnotesSession::SetUp();
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer reserves far more address space than the limit";
#endif
    if (std::system("command -v prlimit >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "prlimit is not installed";
    }
  }
};

TEST_P(MemoryLimitE2eTest, MemoryThatRunsOutEndsWithTheReadErrorAndGivesTheTerminalBack) {
  const MemoryCase& c = GetParam();
  TmuxHarness& tmux = Make();
  WriteBytes(tmux.WorkDir() / "OUTFILE", c.outfile);

  tmux.Start("prlimit --as=" + std::to_string(kMemoryLimit) + " " + CommandLine());
  ASSERT_TRUE(tmux.WaitForText(kTitlePrompt));
  tmux.SendText("x");
  ASSERT_TRUE(tmux.WaitForText(kInfoItem));
  for (const std::string& key : c.keys) {
    if (key.starts_with('=')) {
      tmux.SendText(key.substr(1));
    } else {
      tmux.SendKeys({key});
    }
  }

  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitStatus(), 100);
  EXPECT_TRUE(tmux.WaitForText("Runtime error 100 at reading OUTFILE."));
  EXPECT_TRUE(tmux.TerminalModesRestored());
  EXPECT_EQ(tmux.Query("#{alternate_on} #{cursor_flag} #{mouse_any_flag}"), "0 1 0");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MemoryLimitE2eTest,
    ::testing::Values(
        // A week keeps each daily line in eight lists: some thirty times the
        // size of these short ones.
        MemoryCase{
            "ReportRun", Repeated(" D\r\n", 800000), {"=R", "=03071993", "Down", "=7", "M-s"}},
        // Each line costs its view and its row, many times its two bytes.
        MemoryCase{"ViewAll", Repeated("\r\n", 3000000), {"Right", "Right", "Right", "=a"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bn
