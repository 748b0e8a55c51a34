// Printing through a command: one run per printout, its exit status checked,
// what it said shown after the terminal is restored.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/TestFiles.h"
#include "platform/os/CommandPrinterPort.h"
#include "platform/os/Fatal.h"
#include "platform/os/PrinterTarget.h"

namespace bn {
namespace {

namespace fs = std::filesystem;

class CommandPrinterPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "bellnotes-print-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    jobs = dir / "jobs";
    ::unsetenv(kPrinterEnvironmentVariable);
  }
  void TearDown() override {
    ::unsetenv(kPrinterEnvironmentVariable);
    fs::remove_all(dir);
  }
  // Each run appends what it was fed and then a mark of its end.
  std::string Appending() const { return "{ cat; echo '<end>'; } >> '" + jobs.string() + "'"; }

  fs::path dir;
  fs::path jobs;
};

TEST_F(CommandPrinterPortTest, EachPrintoutIsOneRunFedExactlyItsBytes) {
  ::setenv(kPrinterEnvironmentVariable, ("|" + Appending()).c_str(), 1);
  const auto port = OpenPrinterTarget(dir);
  EXPECT_TRUE(port->AlwaysReady());
  EXPECT_EQ(port->Status(), PrinterStatusCode::kReady);
  const std::string bytes("\x1b@\r\n\x89\0x", 7);
  {
    PrinterJob job(*port);
    port->Write(bytes);
    port->Write("more\r\n");
  }
  {
    PrinterJob job(*port);  // prints nothing: starts nothing
  }
  {
    PrinterJob job(*port);
    port->Write("second");
  }
  EXPECT_EQ(testing::ReadBytes(jobs), bytes + "more\r\n<end>\nsecond<end>\n");
  EXPECT_FALSE(fs::exists(dir / "LPT1"));
}

TEST_F(CommandPrinterPortTest, ACommandThatStopsReadingButSucceedsIsNoFailure) {
  {
    CommandPrinterPort port("head -c 3 >> '" + jobs.string() + "'", "|head");
    PrinterJob job(port);
    port.Write("abc");
    port.Write(std::string(1 << 20, 'x'));  // more than a pipe holds
    port.Write("more");
  }
  EXPECT_EQ(testing::ReadBytes(jobs), "abc");
}

void Restored() {
  const char text[] = "terminal restored\n";
  (void)!::write(STDERR_FILENO, text, sizeof text - 1);
}

TEST_F(CommandPrinterPortTest, AFailingCommandIsAPrinterWriteFailureShownAfterTheRestore) {
  struct Case {
    std::string command;
    std::string message;
  };
  const Case cases[] = {
      {"false", "^terminal restored\nRuntime error 101 at writing to \\|false\\.\n$"},
      {"cat >/dev/null; echo 'lp: no such queue' >&2; exit 3",
       "^terminal restored\nlp: no such queue\nRuntime error 101 at writing to \\|cat .*\\.\n$"},
      {"no-such-print-command-here",
       "^terminal restored\nsh: .*no-such-print-command-here.*not found\nRuntime error 101 .*"},
      {"kill -9 $$", "^terminal restored\nRuntime error 101 at writing to \\|kill -9 \\$\\$\\.\n$"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          SetFatalCleanup(Restored);
          CommandPrinterPort port(c.command, "|" + c.command);
          PrinterJob job(port);
          port.Write("one printout\r\n");
        },
        ::testing::ExitedWithCode(101), c.message)
        << c.command;
  }
}

TEST_F(CommandPrinterPortTest, AnEmptyCommandIsReportedAtStart) {
  ::setenv(kPrinterEnvironmentVariable, "|  ", 1);
  EXPECT_EXIT(OpenPrinterTarget(dir), ::testing::ExitedWithCode(2),
              "^Runtime error 2 at opening \\|  \\.\n$");
}

}  // namespace
}  // namespace bn
