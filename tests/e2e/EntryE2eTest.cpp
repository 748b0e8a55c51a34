// Entries typed into the real bellnotes binary land in OUTFILE byte for
// byte: the menu opens the screen, each field is typed and left with Down,
// F10 saves, the saved message waits for a key on a screen that then starts
// empty, and Esc returns to the menu. A failed check writes nothing and keeps
// the values.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/BellnotesSession.h"

namespace bn {
namespace {

using testing::Holidays;
using testing::kInfoItem;
using testing::ReadBytes;

constexpr int kMessageX = 10;
constexpr int kMessageY = 24;
constexpr const char* kSavedMessage = " ** ENTRY IS SAVED ** -> PRESS <ENTER>";
constexpr const char* kYearlySavedMessage = " ** ENTRY IS SAVED **  -> PRESS <ENTER>";
constexpr const char* kDailySavedMessage = " ** ENTRY WAS SAVED ** -> PRESS <ENTER>";
constexpr const char* kErrorMessage = " ** ERROR **, CHECK ENTRIES!";

struct EntryCase {
  const char* name;
  // tmux key names that choose the screen from the open Info drop-down.
  std::vector<const char*> menuKeys;
  const char* title;
  // The values of the form's fields in their order; Down goes from each to
  // the next, an empty value is skipped.
  std::vector<std::string> fields;
  std::size_t reminderField;
  const char* message;
  // The line appended, without its line end; empty when nothing is written.
  std::string line;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const EntryCase& c, std::ostream* os) {
  *os << c.name;
}

std::string PrintName(const ::testing::TestParamInfo<EntryCase>& info) {
  return info.param.name;
}

class EntryE2eTest : public testing::BellnotesSession,
                     public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryE2eTest, TypedEntryIsAppendedExactlyOrNothingIsWritten) {
  const EntryCase& c = GetParam();
  TmuxHarness& tmux = Make();
  const std::filesystem::path outfile = tmux.WorkDir() / "OUTFILE";
  StartToMenu();
  // Upper-case letters are accelerators; a lower-case one is only the hot
  // letter of an item in the open drop-down.
  for (const char* key : c.menuKeys) tmux.SendKeys({key});
  ASSERT_TRUE(tmux.WaitForText(c.title));

  const std::string& reminder = c.fields[c.reminderField];
  for (std::size_t i = 0; i < c.fields.size(); ++i) {
    if (!c.fields[i].empty()) tmux.SendText(c.fields[i]);
    if (i + 1 < c.fields.size()) tmux.SendKeys({"Down"});
  }
  ASSERT_TRUE(tmux.WaitForText(reminder));
  tmux.SendKeys({"F10"});

  const std::string message = c.message;
  ASSERT_TRUE(tmux.WaitForText(message));
  EXPECT_EQ(Glyphs(tmux.Row(kMessageY), kMessageX, static_cast<int>(message.size()) + 1),
            message + " ");
  const std::string expected = Holidays() + (c.line.empty() ? "" : c.line + "\r\n");
  EXPECT_EQ(ReadBytes(outfile), expected) << "while the message waits";

  tmux.SendText("q");  // any key acknowledges the message
  ASSERT_TRUE(tmux.WaitForTextGone(message));
  if (c.line.empty()) {
    EXPECT_TRUE(tmux.WaitForText(reminder)) << "the values are kept after an error";
  } else {
    EXPECT_TRUE(tmux.WaitForTextGone(reminder)) << "the screen starts again empty";
    EXPECT_TRUE(tmux.WaitForText(c.title));
  }

  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone(c.title));
  ASSERT_TRUE(tmux.WaitForText(kInfoItem));
  ExitAndExpectUsableTerminal();
  EXPECT_EQ(ReadBytes(outfile), expected) << "leaving writes nothing more";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, EntryE2eTest,
    ::testing::Values(EntryCase{"OneTimeWithTime",
                                {"O"},
                                " ONE_TIME: INPUT SCREEN ",
                                {"03071993", "Dentist", "02", "05", "PM"},
                                1,
                                kSavedMessage,
                                "TO03071993           1405Dentist"},
                      EntryCase{"YearlyWithTime",
                                {"Y"},
                                " YEARLY: INPUT SCREEN ",
                                {"12", "25", "Christmas shopping", "07", "30", "AM"},
                                2,
                                kYearlySavedMessage,
                                "TY1225               0730Christmas shopping"},
                      // Upper-case D is the Delete title's accelerator, so the daily
                      // screen is reached through the Add drop-down and its hot letter.
                      EntryCase{"DailyWithoutTime",
                                {"Right", "d"},
                                " DAILY: INPUT SCREEN ",
                                {"Water plants"},
                                0,
                                kDailySavedMessage,
                                " D                       Water plants"},
                      EntryCase{"OneTimeWithHourOnlyIsRefused",
                                {"O"},
                                " ONE_TIME: INPUT SCREEN ",
                                {"03071993", "Dentist", "02"},
                                1,
                                kErrorMessage,
                                ""}),
    PrintName);

}  // namespace
}  // namespace bn
