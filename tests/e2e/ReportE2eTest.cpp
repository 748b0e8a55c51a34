// The Report command in the real bellnotes binary: a screen run paged with
// keys, a printer run into the printer file, then Exit.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/BellnotesSession.h"

namespace bn {
namespace {

using testing::Holidays;
using testing::ReadBytes;
using testing::WriteBytes;

constexpr const char* kDialogTitle = " REPORT SCREEN ";
constexpr const char* kPageFull = "THERE MAY BE MORE REMINDERS TO SHOW FOR THIS DAY";
constexpr const char* kEndOfDay = "<< Press any key to continue >>";

// Twelve daily walks and, after them, the dentist on 03/07/1993 at 2:05 p.m.:
// thirteen entries on that Sunday, twelve on the Monday after.
std::string Outfile() {
  std::string bytes = Holidays();
  for (int i = 1; i <= 12; ++i) {
    bytes += " D                       walk " + std::to_string(i) + "\r\n";
  }
  return bytes + "TO03071993           1405Dentist\r\n";
}

class ReportE2eTest : public testing::BellnotesSession {};

TEST_F(ReportE2eTest, ScreenRunPagedThenPrinterRunThenExit) {
  TmuxHarness& tmux = Make();
  const std::filesystem::path outfile = tmux.WorkDir() / "OUTFILE";
  WriteBytes(outfile, Outfile());
  StartToMenu();
  tmux.SendText("R");
  ASSERT_TRUE(tmux.WaitForText(kDialogTitle));

  // Two days on the screen.
  tmux.SendText("03071993");
  tmux.SendKeys({"Down"});
  tmux.SendText("2");
  tmux.SendKeys({"M-s"});
  ASSERT_TRUE(tmux.WaitForText("Sunday March 7, 1993"));
  ASSERT_TRUE(tmux.WaitForText(kPageFull));
  EXPECT_TRUE(tmux.WaitForText("walk 12"));
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText(kEndOfDay));
  EXPECT_EQ(Glyphs(tmux.Row(10), 2, 22), "At: 2:05 p.m.  Dentist") << tmux.ScreenDump();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Monday March 8, 1993"));
  // Twelve walks, then the dentist's line, not due, still pages.
  ASSERT_TRUE(tmux.WaitForText(kPageFull));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText(kEndOfDay));
  EXPECT_EQ(tmux.ScreenDump().find("walk"), std::string::npos) << "an empty page";
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText(kDialogTitle));

  // The Sunday on the printer.
  tmux.SendText("03071993");
  tmux.SendKeys({"Down"});
  tmux.SendText("1");
  tmux.SendKeys({"M-p"});
  std::string expected =
      "\r\n"
      "               BELLNOTES 3.0\r\n"
      "                  =============================\r\n"
      "                     03/07/1993 - 03/07/1993\r\n"
      "                  =============================\r\n"
      "\r\n"
      "\r\n"
      "     -------------------------------\r\n"
      "       Sunday March 7, 1993\r\n"
      "     -------------------------------\r\n";
  for (int i = 1; i <= 12; ++i) expected += "               > walk " + std::to_string(i) + "\r\n";
  expected += "AT: 2:05 P.M. > Dentist\r\n";
  // The run is quick and ends where it began, in the dialog: wait for its
  // bytes instead.
  const std::filesystem::path printed = tmux.WorkDir() / "printer" / "LPT1";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (ReadBytes(printed).size() < expected.size() &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(ReadBytes(printed), expected);
  ASSERT_TRUE(tmux.WaitForText(kDialogTitle));

  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText(testing::kInfoItem));
  EXPECT_EQ(ReadBytes(outfile), Outfile()) << "a report only reads OUTFILE";
  ExitAndExpectUsableTerminal();
}

}  // namespace
}  // namespace bn
