// Printing in the real bellnotes binary, the printer a file in the test's
// directory: a listing after Enter and none after Esc, the options screen,
// a print command that fails or hangs, and no printer file made by a run
// that prints nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/BellnotesSession.h"

namespace bn {
namespace {

namespace fs = std::filesystem;
using testing::Holidays;
using testing::kInfoItem;
using testing::ReadBytes;
using testing::WriteBytes;

// Drives the real bellnotes program through tmux and compares the bytes that reach a printer file
// or a print command with the expected printout. A test gets its terminal from Make, prepares
// OUTFILE if it needs reminders, starts the program with a printer target and sends keys, waiting
// for text on the screen between steps. The printout arrives apart from the screen, so
// WaitForBytes polls for it. Failing targets are checked by exit status, restored terminal and the
// message left behind.
constexpr const char* kPrompt = "Make sure your printer is ready!";

// One dated, one weekly and one daily reminder after the holidays; the full listing shows these
// three in the opposite order.
std::string Outfile() {
  return Holidays() + "TO12251992           1930Party\r\n" + " KMonday                 Gym\r\n" +
         "TD                   0815Walk\r\n";
}

// Waits until `file` holds at least `size` bytes; printing runs on while
// the screen shows nothing new.
std::string WaitForBytes(const fs::path& file, std::size_t size) {
  // On a timeout the bytes present so far are returned, so the caller's comparison fails and shows
  // how far the printing got. Callers compare the whole content, because bytes beyond the size are
  // returned too.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (ReadBytes(file).size() < size && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return ReadBytes(file);
}

class PrintE2eTest : public testing::BellnotesSession {
 protected:
  // Starts the program printing through `command` (a target without its
  // leading "|") and passes the title.
  void StartPrintingThrough(const std::string& command) {
    // Make must have been called before, as tmux_ is used directly.
    TmuxHarness& tmux = *tmux_;
    // The bar and the command are quoted as one value, so the outer shell passes them on without
    // running the command itself.
    tmux.Start("BELLNOTES_PRINTER=" + TmuxHarness::ShellQuote("|" + command) + " " + CommandLine());
    ASSERT_TRUE(tmux.WaitForText(testing::kTitlePrompt));
    tmux.SendText("x");
    ASSERT_TRUE(tmux.WaitForText(kInfoItem));
  }
  // The daily listing, from the menu to Enter at the prompt.
  void PrintDailyListing() {
    TmuxHarness& tmux = *tmux_;
    tmux.SendKeys({"M-p"});
    ASSERT_TRUE(tmux.WaitForText("Print reminders only from X-DAYS category"));
    tmux.SendText("d");
    ASSERT_TRUE(tmux.WaitForText(kPrompt));
    tmux.SendKeys({"Enter"});
  }
};

TEST_F(PrintE2eTest, EscAtThePromptPrintsNothingAndEnterPrintsTheListing) {
  TmuxHarness& tmux = Make();
  WriteBytes(tmux.WorkDir() / "OUTFILE", Outfile());
  const fs::path printed = tmux.WorkDir() / "printer" / "LPT1";
  StartToMenu();

  tmux.SendKeys({"M-p"});
  ASSERT_TRUE(tmux.WaitForText("Print reminders only from X-DAYS category"));
  tmux.SendText("a");
  ASSERT_TRUE(tmux.WaitForText(kPrompt));
  EXPECT_TRUE(tmux.WaitForText("Press <ESC> to cancel printing now..."));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText(kInfoItem));
  // Canceling must come before the printer file is opened. This has to be checked before the
  // second round, which creates the file.
  EXPECT_FALSE(fs::exists(printed)) << "not even an empty printer file";

  tmux.SendKeys({"M-p"});
  ASSERT_TRUE(tmux.WaitForText("Print reminders only from X-DAYS category"));
  tmux.SendText("a");
  ASSERT_TRUE(tmux.WaitForText(kPrompt));
  tmux.SendKeys({"Enter"});
  // The heading counts 3: the holidays from OUTFILE are neither counted nor listed.
  const std::string expected =
      "             ( 3 Reminders )\r\n"
      "***** ALL ENTRIES - Date and Reminder *****\r\n"
      "      -------------------------------      \r\n"
      "\r\n"
      "Everyday at 8:15 a.m. > Walk\r\n"
      "Every Monday    > Gym\r\n"
      "On: 12/25/1992, at 7:30 p.m. > Party\r\n";
  EXPECT_EQ(WaitForBytes(printed, expected.size()), expected);
  ASSERT_TRUE(tmux.WaitForText(kInfoItem));
  EXPECT_EQ(ReadBytes(tmux.WorkDir() / "OUTFILE"), Outfile());
  ExitAndExpectUsableTerminal();
}

TEST_F(PrintE2eTest, OptionsScreenWithAllBoxesAndF10) {
  TmuxHarness& tmux = Make();
  const fs::path printed = tmux.WorkDir() / "printer" / "LPT1";
  StartToMenu();
  tmux.SendKeys({"M-s"});
  ASSERT_TRUE(tmux.WaitForText("Print options"));
  tmux.SendText("p");
  ASSERT_TRUE(tmux.WaitForText(" PRINTER OPTIONS "));
  EXPECT_TRUE(tmux.WaitForText("( Choosing this option automatically resets the printer )"));
  // These two bytes arrive when the screen opens, before a box is chosen, and they stay at the
  // front of the full output expected below.
  EXPECT_EQ(WaitForBytes(printed, 2), "\x1b@") << "the reset before the form";
  tmux.SendText("cnd");
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForText(kInfoItem));
  // The length of 14 is 2 bytes for the reset plus 3, 5 and 4 for the three sequences, each with
  // its line end.
  const std::string expected = std::string("\x1b@\x0f\r\n\x1bx\x01\r\n\x1bG\r\n", 14);
  EXPECT_EQ(WaitForBytes(printed, expected.size()), expected);
  ExitAndExpectUsableTerminal();
}

TEST_F(PrintE2eTest, AFailingPrintCommandEndsWithTheRuntimeErrorAfterTheRestore) {
  TmuxHarness& tmux = Make();
  WriteBytes(tmux.WorkDir() / "OUTFILE", Outfile());
  // The command writes to standard error and then fails through its exit status, so both the
  // command's own words and the runtime error must be readable on the restored screen.
  StartPrintingThrough("echo no such queue >&2; false");
  PrintDailyListing();
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitStatus(), 101);
  EXPECT_TRUE(tmux.TerminalModesRestored());
  EXPECT_TRUE(tmux.WaitForText("no such queue")) << tmux.ScreenDump();
  EXPECT_TRUE(tmux.WaitForText("Runtime error 101 at writing to |echo no such queue >&2; false."));
}

// Through a command the options visit is one run when the visit ends, not
// a request kept open while the user fills the form.
TEST_F(PrintE2eTest, TheOptionsVisitRunsThePrintCommandOnceAtItsEnd) {
  TmuxHarness& tmux = Make();
  const fs::path jobs = tmux.WorkDir() / "printer" / "jobs";
  // The marker is written once for each run and the file is appended to, so a second run would
  // show as a second marker. The backslashes keep the shell from taking the angle brackets as
  // redirections.
  StartPrintingThrough("{ cat; echo \\<end\\>; } >> printer/jobs");
  tmux.SendKeys({"M-s"});
  ASSERT_TRUE(tmux.WaitForText("Print options"));
  tmux.SendText("p");
  ASSERT_TRUE(tmux.WaitForText(" PRINTER OPTIONS "));
  // Gives a command started too early the time to show itself: the redirection creates the jobs
  // file as soon as the shell runs it, even before data arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(jobs)) << "the command ran while the form is open";
  tmux.SendText("cnd");
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForText(kInfoItem));
  const std::string expected = std::string("\x1b@\x0f\r\n\x1bx\x01\r\n\x1bG\r\n", 14) + "<end>\n";
  EXPECT_EQ(WaitForBytes(jobs, expected.size()), expected);
  ExitAndExpectUsableTerminal();
}

TEST_F(PrintE2eTest, AHungPrintCommandShowsTheWaitAndEscEndsItAsAFailure) {
  TmuxHarness& tmux = Make();
  WriteBytes(tmux.WorkDir() / "OUTFILE", Outfile());
  // A print server that takes the job and then never answers.
  WriteBytes(tmux.WorkDir() / "printer" / "hang.sh", "cat > printer/got\nsleep 60\n");
  const fs::path got = tmux.WorkDir() / "printer" / "got";
  StartPrintingThrough("sh printer/hang.sh");
  PrintDailyListing();
  ASSERT_TRUE(tmux.WaitForText("Waiting for the print command... (Esc gives up)"));
  // The daily listing writes "Everyday," with a comma, unlike the listing of all entries.
  EXPECT_NE(ReadBytes(got).find("Everyday, at 8:15 a.m. > Walk"), std::string::npos)
      << "the printout went to the command before the wait";
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForExit());
  // Giving up counts as a failed print, with the same status as a command that fails by itself.
  EXPECT_EQ(tmux.ExitStatus(), 101);
  EXPECT_TRUE(tmux.TerminalModesRestored());
  EXPECT_TRUE(tmux.WaitForText("Runtime error 101 at writing to |sh printer/hang.sh."))
      << tmux.ScreenDump();
}

TEST_F(PrintE2eTest, NoPrinterFileIsMadeUnlessSomethingIsPrinted) {
  TmuxHarness& tmux = Make();
  // The variable is removed from the environment so that the program falls back on its own default
  // target.
  tmux.Start("env -u BELLNOTES_PRINTER " + CommandLine());
  ASSERT_TRUE(tmux.WaitForText(testing::kTitlePrompt));
  tmux.SendText("x");
  ASSERT_TRUE(tmux.WaitForText(kInfoItem));
  ExitAndExpectUsableTerminal();
  // Looked for after the exit, so a file made while the program was closing down would be found as
  // well.
  EXPECT_FALSE(fs::exists(tmux.WorkDir() / "LPT1"));
}

TEST_F(PrintE2eTest, APrinterTargetThatCannotBeMadeIsReportedAtStart) {
  TmuxHarness& tmux = Make();
  tmux.Start("BELLNOTES_PRINTER=no/such/LPT1 " + CommandLine());
  // No key is sent: the program has to end by itself before the title screen waits for one.
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitStatus(), 2);
  EXPECT_TRUE(tmux.TerminalModesRestored());
  EXPECT_TRUE(tmux.WaitForText("Runtime error 2 at opening no/such/LPT1.")) << tmux.ScreenDump();
}

}  // namespace
}  // namespace bn
