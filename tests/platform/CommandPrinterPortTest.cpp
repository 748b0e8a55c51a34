// Printing through a command: one run per printout, its exit status checked,
// what it said shown after the terminal is restored.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "common/TestFiles.h"
#include "platform/os/CommandPrinterPort.h"
#include "platform/os/Fatal.h"
#include "platform/os/PrinterTarget.h"

namespace bn {
namespace {

namespace fs = std::filesystem;

// Gives each test its own directory and clears the printer variable before and after it, so that
// neither the user's setting nor an earlier test's can choose the target.
class CommandPrinterPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so it needs this writable string.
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
  // Not made by SetUp: the first command that appends to it creates it, and its content shows
  // which runs took place.
  fs::path jobs;
};

TEST_F(CommandPrinterPortTest, EachPrintoutIsOneRunFedExactlyItsBytes) {
  ::setenv(kPrinterEnvironmentVariable, ("|" + Appending()).c_str(), 1);
  const auto port = OpenPrinterTarget(dir);
  EXPECT_TRUE(port->AlwaysReady());
  EXPECT_EQ(port->Status(), PrinterStatusCode::kReady);
  // The length is given because the text holds a zero byte, where a plain C string would end.
  const std::string bytes("\x1b@\r\n\x89\0x", 7);
  {
    // The scope is the printout: both writes belong to one run, which ends when the job is
    // destroyed at the brace.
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
  // Two end marks for three jobs show that the empty one ran nothing. The second printout has no
  // line end, so its mark follows directly.
  EXPECT_EQ(testing::ReadBytes(jobs), bytes + "more\r\n<end>\nsecond<end>\n");
  EXPECT_FALSE(fs::exists(dir / "LPT1"));
}

TEST_F(CommandPrinterPortTest, ACommandThatStopsReadingButSucceedsIsNoFailure) {
  {
    // head leaves with status 0 after three bytes and leaves the rest unread; the exit status
    // decides, not the unread input.
    CommandPrinterPort port("head -c 3 >> '" + jobs.string() + "'", "|head");
    PrinterJob job(port);
    port.Write("abc");
    port.Write(std::string(1 << 20, 'x'));  // more than a pipe holds
    port.Write("more");
  }
  EXPECT_EQ(testing::ReadBytes(jobs), "abc");
}

// Stands in for restoring the terminal. It writes straight to the descriptor, so its place in the
// output is the order of the calls; the length leaves out the closing zero.
void Restored() {
  const char text[] = "terminal restored\n";
  (void)!::write(STDERR_FILENO, text, sizeof text - 1);
}

TEST_F(CommandPrinterPortTest, AFailingCommandIsAPrinterWriteFailureShownAfterTheRestore) {
  struct Case {
    std::string command;
    std::string message;
  };
  // A bare failing status, a failure with a message, a command the shell cannot find and a death
  // by signal must all end with code 101, with whatever was said placed between the restore and
  // the error line.
  const Case cases[] = {
      {"false", "^terminal restored\nRuntime error 101 at writing to \\|false\\.\n$"},
      {"cat >/dev/null; echo 'lp: no such queue' >&2; exit 3",
       "^terminal restored\nlp: no such queue\nRuntime error 101 at writing to \\|cat .*\\.\n$"},
      {"no-such-print-command-here",
       "^terminal restored\nsh: .*no-such-print-command-here.*not found\nRuntime error 101 .*"},
      {"kill -9 $$", "^terminal restored\nRuntime error 101 at writing to \\|kill -9 \\$\\$\\.\n$"},
  };
  for (const Case& c : cases) {
    // The block runs in a child process, so ending the program and setting the cleanup do not
    // touch the test run.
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

TEST_F(CommandPrinterPortTest, APrintoutRunsTheCommandOnlyWhenItEnds) {
  // The command makes this file before it reads any input, so the file shows that it was started,
  // even if it is still waiting for bytes.
  const fs::path started = dir / "started";
  CommandPrinterPort port("touch '" + started.string() + "'; " + Appending(), "|cat");
  {
    PrinterJob job(port);
    port.Write("\x1b@");
    // A print server drops a request that stays idle this long or longer.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The pause above gives a command started too early time to leave its mark; without it this
    // check could pass by luck.
    EXPECT_FALSE(fs::exists(started)) << "the command was started before the printout ended";
    port.Write("\x0f\r\n");
  }
  EXPECT_EQ(testing::ReadBytes(jobs), "\x1b@\x0f\r\n<end>\n");
}

// Records the wait as the screen would show it; gives up at the given ask.
struct RecordedWait final : PrintWait {
  void Begin() override { ++begun; }
  // The ask is counted before it is compared: with giveUpAt 2 the first ask answers no and the
  // second yes, and 0 is never met.
  bool GiveUp() override { return ++asked == giveUpAt; }
  void End() override { ++ended; }
  int giveUpAt = 0;  // 0: never
  int begun = 0;
  int asked = 0;
  int ended = 0;
};

// Leaves room on both sides: a plain cat ends well before 100 ms, a sleep of 0.4 s well after.
constexpr std::chrono::milliseconds kShortSlowAfter{100};

TEST_F(CommandPrinterPortTest, ACommandSlowToEndIsWaitedForWithTheWaitShown) {
  struct Case {
    const char* scenario;
    std::string command;
    int begun;
  };
  const Case cases[] = {
      {"a quick command shows no wait", "cat >/dev/null", 0},
      {"a slow one shows it until it ends", "cat >/dev/null; sleep 0.4", 1},
  };
  for (const Case& c : cases) {
    // Declared outside the block because the port is given its address and the wait takes place as
    // the job ends; the counts are read after that.
    RecordedWait wait;
    {
      CommandPrinterPort port(c.command, "|" + c.command);
      port.SetPrintWait(&wait);
      port.SetSlowAfter(kShortSlowAfter);
      PrinterJob job(port);
      port.Write("printout");
    }
    EXPECT_EQ(wait.begun, c.begun) << c.scenario;
    // The same number as for begun: a wait that was shown is also taken away, and one never shown
    // is not ended.
    EXPECT_EQ(wait.ended, c.begun) << c.scenario;
    EXPECT_EQ(wait.asked > 0, c.begun > 0) << c.scenario;
  }
}

TEST_F(CommandPrinterPortTest, GivingUpEndsTheCommandAndIsAPrinterWriteFailure) {
  struct Case {
    std::string command;
    std::size_t printout;
  };
  // The second command ignores SIGTERM, so asking it to stop is not enough. The third blocks the
  // printout itself, so giving up must also work while bytes are still being fed.
  const Case cases[] = {
      {"cat >/dev/null; sleep 30", 10},
      {"trap '' TERM; cat >/dev/null; sleep 30", 10},  // deaf to the polite request
      {"sleep 30", 256 * 1024},  // takes no input: the printout fills the pipe
  };
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(
        {
          SetFatalCleanup(Restored);
          RecordedWait wait;
          wait.giveUpAt = 2;
          CommandPrinterPort port(c.command, "|" + c.command);
          port.SetPrintWait(&wait);
          port.SetSlowAfter(kShortSlowAfter);
          PrinterJob job(port);
          port.Write(std::string(c.printout, 'x'));
        },
        ::testing::ExitedWithCode(101),
        "^terminal restored\nRuntime error 101 at writing to \\|.*sleep 30\\.\n$")
        << c.command;
    // Ten seconds lie far below the sleep of 30, so keeping to them shows that the command was
    // ended and not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10))
        << "the command was not ended: " << c.command;
  }
}

// Blanks after the bar count as no command. The error comes while the target is opened, before
// there is a printout to lose.
TEST_F(CommandPrinterPortTest, AnEmptyCommandIsReportedAtStart) {
  ::setenv(kPrinterEnvironmentVariable, "|  ", 1);
  EXPECT_EXIT(OpenPrinterTarget(dir), ::testing::ExitedWithCode(2),
              "^Runtime error 2 at opening \\|  \\.\n$");
}

}  // namespace
}  // namespace bn
