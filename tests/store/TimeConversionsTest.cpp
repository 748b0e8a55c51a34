/*
 * Checks the text conversions behind reminder times with tables of input and expected result.
 * NumericTextValue sets the lenient rule for reading a number, and the stored hour in To12HourTime
 * follows that same rule. To24HourText goes the other way, but matches exact hour and marker texts
 * instead of reading a number. The tables hold malformed input beside ordinary values, because a
 * hand-edited file can contain either.
 */
#include <gtest/gtest.h>

#include <string>

#include "store/NumericText.h"
#include "store/TimeConversions.h"

namespace bn {
namespace {

// Leading blanks are skipped, one sign may follow, and digits count up to the first other
// character. Without a digit directly after the sign the result is 0, so "- 4" gives 0. Values
// beyond an int stop at its limits.
TEST(NumericTextValueTest, ReadsTheLeadingNumberOfAHandEditedField) {
  struct Case {
    std::string text;
    int value;
  };
  const Case cases[] = {
      {"07", 7},
      {"1993", 1993},
      {" 7", 7},
      {"7 ", 7},
      {"7x", 7},
      {"x7", 0},
      {"", 0},
      {"  ", 0},
      {"-3", -3},
      {"+4", 4},
      {"--4", 0},
      {"- 4", 0},
      {"00", 0},
      {"-0", 0},
      {"99", 99},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(NumericTextValue(c.text), c.value) << '"' << c.text << '"';
}

// The first two columns give the hour and the rest is copied as minutes. Hour 0 shows as 12, and
// 13 to 23 lose 12, so "1305" becomes "1:05" with pm set. The flag is set from hour 12 up, even
// for 24 and 99.
TEST(To12HourTimeTest, TurnsTheStoredTimeIntoHourAndMinutesWithItsHalfOfTheDay) {
  struct Case {
    std::string stored;
    std::string text;
    bool pm;
  };
  const Case cases[] = {
      // The day's own hours.
      {"0000", "12:00", false},
      {"0030", "12:30", false},
      {"0100", "1:00", false},
      {"0905", "9:05", false},
      {"1159", "11:59", false},
      {"1200", "12:00", true},
      {"1230", "12:30", true},
      {"1305", "1:05", true},
      {"1330", "1:30", true},
      {"2359", "11:59", true},
      // Out of range, only from a hand-edited file: the value stays.
      {"2400", "24:00", true},
      {"9915", "99:15", true},
      {"-100", "-1:00", false},
      {"-930", "-9:30", false},
      // Characters the program never writes: the hour by the numeric rule,
      // the minutes exactly as stored.
      {" 905", "9:05", false},
      {"9 05", "9:05", false},
      {"ab30", "12:30", false},
      {"    ", "12:  ", false},
      {"12xy", "12:xy", true},
      // A line cut short inside its time columns.
      {"13", "1:", true},
      {"093", "9:3", false},
      {"", "12:", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(To12HourTime(c.stored), (TwelveHourTime{c.text, c.pm})) << '"' << c.stored << '"';
  }
}

// PM adds 12 to hours one to eleven, with or without a leading zero. AM changes just "12", to
// "00", so "1" AM stays "1" and gains no zero.
TEST(To24HourTextTest, ConvertsEveryHourOfTheTableAndLeavesAnythingElse) {
  struct Case {
    std::string hour;
    std::string amPm;
    std::string result;
  };
  const Case cases[] = {
      {"12", "AM", "00"},
      {"12", "PM", "12"},
      {"01", "AM", "01"},
      {"01", "PM", "13"},
      {"1", "AM", "1"},
      {"1", "PM", "13"},
      {"02", "PM", "14"},
      {"2", "PM", "14"},
      {"03", "PM", "15"},
      {"3", "PM", "15"},
      {"04", "PM", "16"},
      {"4", "PM", "16"},
      {"05", "PM", "17"},
      {"5", "PM", "17"},
      {"06", "PM", "18"},
      {"6", "PM", "18"},
      {"07", "PM", "19"},
      {"7", "PM", "19"},
      {"08", "PM", "20"},
      {"8", "PM", "20"},
      {"09", "AM", "09"},
      {"09", "PM", "21"},
      {"9", "AM", "9"},
      {"9", "PM", "21"},
      {"10", "AM", "10"},
      {"10", "PM", "22"},
      {"11", "AM", "11"},
      {"11", "PM", "23"},
      // Any other hour text stays, also with PM.
      {"00", "PM", "00"},
      {"13", "PM", "13"},
      {"0", "PM", "0"},
      {"12 ", "AM", "12 "},
      {" 1", "PM", " 1"},
      {"", "PM", ""},
      {"-1", "PM", "-1"},
      {"012", "PM", "012"},
      // Any marker but exactly AM or PM leaves the hour unchanged.
      {"12", "am", "12"},
      {"01", "pm", "01"},
      {"01", "P", "01"},
      {"12", "", "12"},
      {"01", "PM ", "01"},
      {"12", "MA", "12"},
  };
  for (const Case& c : cases) {
    // Both inputs are quoted so that a stray blank, as in "12 ", shows in a failure message.
    EXPECT_EQ(To24HourText(c.hour, c.amPm), c.result) << '"' << c.hour << "\" \"" << c.amPm << '"';
  }
}

}  // namespace
}  // namespace bn
