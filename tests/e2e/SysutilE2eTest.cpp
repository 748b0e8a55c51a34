// The real bellnotes binary under tmux: the system information box, and the
// date and time screens refused by a clock the program may not set (the
// session drops that right before the program starts).

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "tests/e2e/BellnotesSession.h"

namespace bn {
namespace {

using testing::kInfoItem;

constexpr const char* kError = "** ERROR **, CHECK ENTRIES!";

class SysutilE2eTest : public testing::BellnotesSession {};

TEST_F(SysutilE2eTest, LowerCaseYShowsTheSystemInformationBoxAndDClosesIt) {
  TmuxHarness& tmux = Make();
  StartToMenu();
  tmux.SendText("y");
  ASSERT_TRUE(tmux.WaitForText(" SYSTEM INFORMATION "));
  for (const char* line :
       {"        EQUIPMENT", "  Floppy Drives: ", "  ROM date: ", "         MEMORY",
        "  Expanded Memory : 0", "        OTHERS", "  You do not have a serial printer",
        "  Your monitor is COLOR", " Done "}) {
    EXPECT_TRUE(tmux.WaitForText(line)) << line;
  }
  tmux.SendText("D");
  ASSERT_TRUE(tmux.WaitForTextGone(" SYSTEM INFORMATION "));
  ASSERT_TRUE(tmux.WaitForText(kInfoItem));
  ExitAndExpectUsableTerminal();
}

TEST_F(SysutilE2eTest, WithoutTheRightToSetTheClockDateAndTimeGiveTheError) {
  const std::time_t before = std::time(nullptr);
  TmuxHarness& tmux = Make();
  StartToMenu();

  tmux.SendKeys({"M-s"});
  tmux.SendText("d");
  ASSERT_TRUE(tmux.WaitForText("SET SYSTEM DATE"));
  EXPECT_EQ(Glyphs(tmux.Row(3), 5, 20), "Sunday March 7, 1993");
  tmux.SendText("03081993");
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForText(kError));
  tmux.SendText("x");
  ASSERT_TRUE(tmux.WaitForTextGone(kError));
  EXPECT_EQ(Glyphs(tmux.Row(10), 22, 10), "03/08/1993") << tmux.ScreenDump();
  tmux.SendKeys({"M-c"});
  ASSERT_TRUE(tmux.WaitForText(kInfoItem));

  tmux.SendText("T");
  ASSERT_TRUE(tmux.WaitForText("SET SYSTEM TIME"));
  tmux.SendText("10");
  tmux.SendKeys({"Down"});
  tmux.SendText("30");
  tmux.SendKeys({"Down"});
  tmux.SendText("AM");
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForText(kError));
  tmux.SendText("x");
  ASSERT_TRUE(tmux.WaitForTextGone(kError));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText(kInfoItem));
  ExitAndExpectUsableTerminal();

  // Had the call gone through, the machine would be in 1993 now.
  EXPECT_GE(std::time(nullptr), before);
}

}  // namespace
}  // namespace bn
