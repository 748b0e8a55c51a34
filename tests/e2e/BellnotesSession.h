#pragma once
// The fixture of the end-to-end tests that run the real bellnotes binary
// under tmux at 80 x 25. "Today" is fixed by preloading libfaketime, the
// program may not set the clock, and the printer is a file in the test's own
// directory.
//
//   class EntryE2eTest : public testing::BellnotesSession {};
//   TEST_F(EntryE2eTest, ...) {
//     TmuxHarness& tmux = Make();     // prepare files in tmux.WorkDir() now
//     StartToMenu();                  // title passed, Info drop-down open
//     ...
//     ExitAndExpectUsableTerminal();  // Exit, status 0, a working shell after
//   }

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "store/ReminderFile.h"
#include "tests/common/TestFiles.h"
#include "tests/e2e/Faketime.h"
#include "tests/e2e/TmuxHarness.h"

namespace bn::testing {

inline constexpr const char* kFakeToday = "1993-03-07 14:05:00";
inline constexpr const char* kTitlePrompt = "Press any key to continue";
// The first item of the Info drop-down, open whenever the menu runs.
inline constexpr const char* kInfoItem = "Bellnotes 3.0 features";
inline constexpr const char* kHint = "Press <F1> anytime to get On-Line Help";

// The bytes of a freshly created OUTFILE.
inline std::string Holidays() {
  std::string bytes;
  for (const std::string& line : DefaultHolidayLines()) bytes += line + "\r\n";
  return bytes;
}

inline std::string Repeat(const std::string& glyph, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += glyph;
  return out;
}

class BellnotesSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
    faketime_ = FaketimeLibrary();
    if (!faketime_) GTEST_SKIP() << "libfaketime is not installed (Debian: libfaketime)";
  }

  // A test that ends early (a failed assertion) leaves the program running;
  // the harness then kills it with its tmux server. The library cannot clean
  // up after a killed process, so its objects go here.
  void TearDown() override {
    if (!tmux_) return;
    std::vector<int> running;
    try {
      running = tmux_->ProgramPids();
    } catch (const std::exception&) {
      // The server is gone already, and with it the program.
    }
    tmux_.reset();
    WaitUntilGone(running);
    RemoveFaketimeLeftovers();
  }

  // Makes the harness (`options` for another terminal size or type). The
  // printer is a file in the working directory's "printer" folder, which
  // stays writable when a test locks the directory.
  TmuxHarness& Make(TmuxHarness::Options options = {}) {
    // A leftover named after a dead pid would kill the program at start
    // should it get that pid.
    RemoveFaketimeLeftovers();
    options.env.insert(options.env.begin(), {{"BELLNOTES_PRINTER", "printer/LPT1"},
                                             {"ASAN_OPTIONS", SanitizerOptions()}});
    tmux_.emplace(options);
    std::filesystem::create_directories(tmux_->WorkDir() / "printer");
    return *tmux_;
  }

  // The program with "today" fixed and without the right to set the clock;
  // `dropFileRights` also takes root's right to ignore file permissions.
  std::string CommandLine(bool dropFileRights = false) const {
    std::string line;
    if (::geteuid() == 0) {
      line += "setpriv --bounding-set=-sys_time";
      if (dropFileRights) line += ",-dac_override,-dac_read_search,-fowner";
      line += " ";
    }
    return line + FaketimePrefix(*faketime_, kFakeToday) +
           TmuxHarness::ShellQuote(program_.string());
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

  // Chooses Exit from the menu and checks that the shell after the program
  // works in a terminal left as it was.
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
  // The binary CommandLine starts; a test of an installed copy points it
  // there.
  std::filesystem::path program_ = TmuxHarness::BuildPath("app/bellnotes");

 private:
  static void WaitUntilGone(const std::vector<int>& pids) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int pid : pids) {
      const std::filesystem::path proc = "/proc/" + std::to_string(pid);
      while (std::filesystem::exists(proc) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
  }

  static bool OnPath(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }

  // libfaketime is preloaded ahead of a sanitizer's runtime, which the
  // runtime would refuse; the sanitizer still works behind it.
  static std::string SanitizerOptions() {
    const char* given = std::getenv("ASAN_OPTIONS");
    std::string options = given != nullptr ? given : "";
    if (!options.empty()) options += ':';
    return options + "verify_asan_link_order=0";
  }

  std::optional<std::filesystem::path> faketime_;
};

}  // namespace bn::testing
