// The --exec runner on its own, where its time limit can be short: a
// program that hangs is stopped with what it started, one that cannot be
// started is reported, and neither holds up the next.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "alarm/CommandRunner.h"

namespace bn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class CommandRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("bellnotes-runner-test-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Script(const std::string& name, const std::string& body) {
    const fs::path path = dir_ / name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }

  // Runs the loop's part until every program has ended or `limit` passed.
  void Settle(CommandRunner& runner, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!runner.Idle() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(20ms);
      runner.StopOverdue();
      runner.Reap();
    }
  }

  fs::path dir_;
  std::vector<std::string> reports_;
};

TEST_F(CommandRunnerTest, AHangingProgramIsStoppedWithWhatItStarted) {
  const fs::path marker = dir_ / "survived";
  // The program leaves a child of its own behind that would outlive it.
  const fs::path script =
      Script("hang", "(sleep 1; touch '" + marker.string() + "') &\nsleep 30\n");
  CommandRunner runner(
      script.string(), [&](std::string_view m) { reports_.emplace_back(m); }, 300ms);
  const auto started = std::chrono::steady_clock::now();
  runner.Start("2:05 p.m.", "Dentist");
  ASSERT_TRUE(runner.NextDeadline().has_value());
  Settle(runner, 5s);
  EXPECT_TRUE(runner.Idle());
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  EXPECT_EQ(reports_, (std::vector<std::string>{script.string() +
                                                " did not end within 300 ms and was stopped"}));
  std::this_thread::sleep_for(1500ms);
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(CommandRunnerTest, FailuresAreReportedAndTheNextStillRuns) {
  const fs::path ok = dir_ / "ran";
  CommandRunner missing((dir_ / "no-such-program").string(),
                        [&](std::string_view m) { reports_.emplace_back(m); });
  missing.Start("2:05 p.m.", "Dentist");
  EXPECT_TRUE(missing.Idle());

  const fs::path script = Script("signalled", "[ -e '" + ok.string() + "' ] && kill -9 $$\n" +
                                                  "touch '" + ok.string() + "'\n");
  CommandRunner runner(script.string(), [&](std::string_view m) { reports_.emplace_back(m); });
  runner.Start("2:05 p.m.", "First");
  Settle(runner, 5s);
  runner.Start("2:06 p.m.", "Second");
  Settle(runner, 5s);
  EXPECT_TRUE(fs::exists(ok));
  EXPECT_EQ(reports_,
            (std::vector<std::string>{
                "cannot run " + (dir_ / "no-such-program").string() + ": No such file or directory",
                script.string() + " was ended by signal 9",
            }));
}

}  // namespace
}  // namespace bn
