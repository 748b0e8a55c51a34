// What a user's terminal sends reaches the real bellnotes binary as keys:
// sequences it does not know are dropped whole, neither Esc nor letters.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/BellnotesSession.h"

namespace bn {
namespace {

using testing::Holidays;
using testing::ReadBytes;

constexpr const char* kDailyTitle = " DAILY: INPUT SCREEN ";
constexpr const char* kDailySaved = " ** ENTRY WAS SAVED ** -> PRESS <ENTER>";

// Sequences of keys the program has no code for (Shift-F3 of a vt220,
// Ctrl-Shift-Tab, a key in the CSI u form, keypad 5): read as Esc and
// letters, at the menu "E" would end the program and "B" open the feature
// screen, and in a form Esc would leave without saving.
constexpr const char* kUnknownSequences[] = {"\x1b[E", "\x1b[25~", "\x1b[1;5Z", "\x1b[57;5u"};

class KeysE2eTest : public testing::BellnotesSession {};

TEST_F(KeysE2eTest, UnknownSequencesNeitherLeaveAFormNorChooseACommand) {
  TmuxHarness& tmux = Make();
  StartToMenu();
  for (const char* sequence : kUnknownSequences) tmux.SendBytes(sequence);
  // Down in the cursor-key form the terminal description does not name.
  tmux.SendBytes("\x1b[B");
  tmux.SendKeys({"Right", "d"});
  ASSERT_TRUE(tmux.WaitForText(kDailyTitle));

  tmux.SendText("Water");
  for (const char* sequence : kUnknownSequences) tmux.SendBytes(sequence);
  tmux.SendText(" plants");
  ASSERT_TRUE(tmux.WaitForText("Water plants"));
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForText(kDailySaved));
  EXPECT_EQ(ReadBytes(tmux.WorkDir() / "OUTFILE"),
            Holidays() + " D                       Water plants\r\n");
  tmux.SendText("q");
  ASSERT_TRUE(tmux.WaitForTextGone(kDailySaved));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone(kDailyTitle));
  ASSERT_TRUE(tmux.WaitForText(testing::kInfoItem));
  ExitAndExpectUsableTerminal();
}

}  // namespace
}  // namespace bn
