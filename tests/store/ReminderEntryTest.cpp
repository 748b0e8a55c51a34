/*
 * Checks the two text steps beneath the reminder store: cutting a file's bytes into lines, and
 * cutting one line into fixed columns and joining it again. Both tests run a table of cases, and
 * SCOPED_TRACE names the case that failed. Nothing here touches the disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/ReminderEntry.h"
#include "store/ReminderFile.h"

namespace bn {
namespace {

// The expected fields stand in column order: 1 column for the time flag, 1 for the class letter,
// 19 for the date key, 4 for the time, then the text up to column 90, so at most 90 - 25 = 65
// characters of it.
struct ParseCase {
  const char* scenario;
  std::string line;
  ReminderEntry expected;
};

TEST(ReminderEntryTest, ParseTakesFixedColumnsAndJoinGivesBackTheFirstNinety) {
  const std::string text65(65, 't');
  const std::vector<ParseCase> cases = {
      {"one-time with a time",
       "TO03071993           1405Dentist",
       {"T", "O", "03071993           ", "1405", "Dentist"}},
      {"empty line gives empty fields", "", {"", "", "", "", ""}},
      {"only the time flag", " ", {" ", "", "", "", ""}},
      {"line ends inside the date key", "TO0307", {"T", "O", "0307", "", ""}},
      {"line ends inside the time",
       " D" + std::string(19, ' ') + "09",
       {" ", "D", std::string(19, ' '), "09", ""}},
      {"exactly 25 columns: empty text",
       " D" + std::string(23, ' '),
       {" ", "D", std::string(19, ' '), "    ", ""}},
      {"text of 65 fills the line to 90",
       " D" + std::string(23, ' ') + text65,
       {" ", "D", std::string(19, ' '), "    ", text65}},
      {"columns past 90 are not read",
       " D" + std::string(23, ' ') + text65 + "overflow",
       {" ", "D", std::string(19, ' '), "    ", text65}},
      {"a lower-case class letter is kept as it is",
       " y0704" + std::string(15, ' ') + "x",
       {" ", "y", "0704               ", "x", ""}},
      {"trailing blanks of the text are kept",
       " D" + std::string(23, ' ') + "a  ",
       {" ", "D", std::string(19, ' '), "    ", "a  "}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.scenario);
    const ReminderEntry entry = ParseReminderLine(c.line);
    EXPECT_EQ(entry, c.expected);
    // Joining must neither pad nor trim: the 6-byte line TO0307 comes back as 6 bytes, while the
    // 98-byte line that ends in "overflow" comes back as its first 90.
    EXPECT_EQ(JoinReminderEntry(entry), c.line.substr(0, kLineColumns));
  }
}

struct SplitCase {
  const char* scenario;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(SplitLinesTest, LineFeedEndsALineAndOneCarriageReturnBeforeItIsDropped) {
  const std::vector<SplitCase> cases = {
      {"empty file has no lines", "", {}},
      {"CR LF lines", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"LF alone reads the same", "ab\ncd\n", {"ab", "cd"}},
      {"a last line without a line end counts", "ab\r\ncd", {"ab", "cd"}},
      {"empty lines are kept", "\r\n\n\r\n", {"", "", ""}},
      {"only one CR before LF is dropped", "ab\r\r\n", {"ab\r"}},
      {"a CR inside a line is data", "a\rb\r\n", {"a\rb"}},
      {"a CR at the very end without LF stays", "ab\r", {"ab\r"}},
      {"a lone LF is one empty line", "\n", {""}},
      {"8-bit bytes pass through", "\xCD\xB0\xFF\r\n", {"\xCD\xB0\xFF"}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.scenario);
    const std::vector<std::string_view> views = SplitLines(c.bytes);
    // SplitLines gives views, so they are copied into strings to compare with the expected lines
    // byte for byte.
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), c.lines);
  }
}

}  // namespace
}  // namespace bn
