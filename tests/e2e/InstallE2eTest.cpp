// The install step as a user runs it, and the installed program started
// outside the repository.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/e2e/BellnotesSession.h"

namespace bn {
namespace {

namespace fs = std::filesystem;
using testing::BellnotesSession;
using testing::kInfoItem;

// Installs the build tree under a prefix of the test's own and then uses the result as a user
// would, away from the sources. SetUp picks the prefix, Install runs cmake into it, and the test
// checks the files before it starts the installed bellnotes in a terminal session. Install has to
// succeed first, since the later steps read or run what it put there. TearDown ends the session
// before the prefix with the running program's files is removed.
class InstallE2eTest : public BellnotesSession {
 protected:
  void SetUp() override {
    BellnotesSession::SetUp();
    // Process id and test name keep parallel runs apart; anything left there by an earlier process
    // with the same id is removed first.
    prefix_ = fs::temp_directory_path() /
              ("bellnotes-prefix-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(prefix_);
  }
  void TearDown() override {
    BellnotesSession::TearDown();
    std::error_code ignored;
    // The error_code form does not throw, so a failed removal cannot fail the test.
    fs::remove_all(prefix_, ignored);
  }

  // cmake --install of this build tree under the test's own prefix.
  bool Install() const {
    // The log lies beside the prefix and not in it, so its directory exists before the install and
    // the installed tree holds nothing extra. It is deleted whatever the result.
    const std::string command = TmuxHarness::ShellQuote(BELLNOTES_CMAKE_COMMAND) + " --install " +
                                TmuxHarness::ShellQuote(BELLNOTES_BINARY_DIR) + " --prefix " +
                                TmuxHarness::ShellQuote(prefix_.string()) + " >" +
                                TmuxHarness::ShellQuote(prefix_.string() + ".log") + " 2>&1";
    const bool installed = std::system(command.c_str()) == 0;
    std::error_code ignored;
    fs::remove(prefix_.string() + ".log", ignored);
    return installed;
  }

  fs::path prefix_;
};

TEST_F(InstallE2eTest, TheInstalledProgramShowsTheInstalledManualInAnEmptyDirectory) {
  TmuxHarness& tmux = Make();
  ASSERT_TRUE(Install());
  for (const char* file :
       {"bin/bellnotes", "bin/bellnotes-due", "bin/bellnotes-ical", "bin/bellnotes-alarm",
        "share/bellnotes/MANUAL.HLP", "lib/systemd/user/bellnotes-alarm.service",
        "share/man/man1/bellnotes.1.gz", "share/man/man1/bellnotes-due.1.gz",
        "share/doc/bellnotes/copyright", "share/doc/bellnotes/changelog.gz"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix_ / file)) << file;
  }
  // Every manual page of the sources, each compressed, and nothing else.
  std::set<std::string> sourcePages, installedPages;
  for (const auto& page : fs::directory_iterator(fs::path(BELLNOTES_SOURCE_DIR) / "man")) {
    sourcePages.insert(page.path().filename().string() + ".gz");
  }
  for (const auto& page : fs::directory_iterator(prefix_ / "share/man/man1")) {
    installedPages.insert(page.path().filename().string());
  }
  // Comparing sets catches a page that was not installed as well as a stray or uncompressed one:
  // bellnotes.1 in the sources must appear as bellnotes.1.gz.
  EXPECT_EQ(installedPages, sourcePages);
  // The user unit starts the program installed with it.
  std::ifstream unit(prefix_ / "lib/systemd/user/bellnotes-alarm.service");
  const std::string unitText{std::istreambuf_iterator<char>(unit), {}};
  // The line feed in front pins the match to the start of a line, and the space behind makes the
  // path end there, with arguments following.
  EXPECT_NE(unitText.find("\nExecStart=" + (prefix_ / "bin/bellnotes-alarm").string() + " "),
            std::string::npos)
      << unitText;
  for (const char* command : {"bin/bellnotes-due", "bin/bellnotes-ical", "bin/bellnotes-alarm"}) {
    const std::string version =
        TmuxHarness::ShellQuote((prefix_ / command).string()) + " --version >/dev/null";
    EXPECT_EQ(std::system(version.c_str()), 0) << command;
  }

  // Nowhere near the repository, and no manual of its own.
  ASSERT_FALSE(fs::exists(tmux.WorkDir() / "MANUAL.HLP"));
  // Has to be set before StartToMenu, so that the session runs the installed program. With no
  // manual in the working directory, the text shown after F1 must come from elsewhere.
  program_ = prefix_ / "bin/bellnotes";
  StartToMenu();
  tmux.SendKeys({"F1"});
  ASSERT_TRUE(tmux.WaitForText("BELLNOTES 3.0 - USER'S MANUAL"));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone("USER'S MANUAL"));
  EXPECT_TRUE(tmux.WaitForText(kInfoItem));
  ExitAndExpectUsableTerminal();
}

}  // namespace
}  // namespace bn
