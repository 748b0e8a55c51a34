/*
 * Tests the rules that turn the typed fields of a reminder into one stored line, with no screen or
 * file involved. The small checks come first, for the three time texts, weekday names and
 * two-digit numbers, and then a table of whole inputs goes through MakeEntry, which returns an
 * entry or nothing. An entry that is expected is compared as joined text and then parsed back from
 * that text, so writing and reading must agree on the columns. The constants used by the table
 * stand above it, because objects in one source file are initialised in the order they are
 * written.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/date/DateServices.h"
#include "entry/EntryChecks.h"
#include "store/ReminderEntry.h"

namespace bn {
namespace {

struct TimeCase {
  // The texts are passed on unpadded and unchanged, since length matters: "09" is a valid hour and
  // "9" is not.
  const char* hour;
  const char* minute;
  const char* amPm;
  TimeStatus status;
  const char* hour24;  // with kTimePresent
  const char* storedMinute;
};
// googletest finds this through the namespace of its argument, so it must stay beside TimeCase.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const TimeCase& c, std::ostream* os) {
  *os << '"' << c.hour << "\" \"" << c.minute << "\" \"" << c.amPm << '"';
}

class CheckTimeFieldsTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(CheckTimeFieldsTest, ClassifiesAndConvertsTheThreeTexts) {
  const TimeCase& c = GetParam();
  const CheckedTime checked = CheckTimeFields(c.hour, c.minute, c.amPm);
  EXPECT_EQ(checked.status, c.status);
  // Only a present time has an hour and minute to compare. For the other two statuses the last two
  // columns of the table are never read.
  if (c.status == TimeStatus::kTimePresent) {
    EXPECT_EQ(checked.hour, c.hour24);
    EXPECT_EQ(checked.minute, c.storedMinute);
  }
}

constexpr TimeStatus kAbsent = TimeStatus::kTimeAbsent;
constexpr TimeStatus kPresent = TimeStatus::kTimePresent;
constexpr TimeStatus kInvalid = TimeStatus::kTimeInvalid;

// The rows at 12 matter most: 12:00 AM becomes hour 00 and 12:30 PM stays 12, while 01 PM becomes
// 13 and 11 PM becomes 23. Three empty texts mean no time, which is allowed, but a partly filled
// time is invalid. The marker must be exactly AM or PM in capitals.
INSTANTIATE_TEST_SUITE_P(
    Times, CheckTimeFieldsTest,
    ::testing::Values(
        TimeCase{"", "", "", kAbsent, "", ""}, TimeCase{"02", "05", "PM", kPresent, "14", "05"},
        TimeCase{"12", "00", "AM", kPresent, "00", "00"},
        TimeCase{"12", "30", "AM", kPresent, "00", "30"},
        TimeCase{"12", "30", "PM", kPresent, "12", "30"},
        TimeCase{"01", "00", "PM", kPresent, "13", "00"},
        TimeCase{"11", "59", "AM", kPresent, "11", "59"},
        TimeCase{"11", "59", "PM", kPresent, "23", "59"},
        TimeCase{"07", "30", "AM", kPresent, "07", "30"},
        // one or two of the three filled
        TimeCase{"02", "", "", kInvalid, "", ""}, TimeCase{"02", "05", "", kInvalid, "", ""},
        TimeCase{"", "", "AM", kInvalid, "", ""}, TimeCase{"", "05", "PM", kInvalid, "", ""},
        // wrong hour, minute or marker
        TimeCase{"9", "00", "AM", kInvalid, "", ""}, TimeCase{"00", "00", "AM", kInvalid, "", ""},
        TimeCase{"13", "00", "PM", kInvalid, "", ""}, TimeCase{"-1", "00", "AM", kInvalid, "", ""},
        TimeCase{"1.", "00", "AM", kInvalid, "", ""}, TimeCase{"09", "7", "AM", kInvalid, "", ""},
        TimeCase{"09", "60", "AM", kInvalid, "", ""}, TimeCase{"09", "-5", "AM", kInvalid, "", ""},
        TimeCase{"09", "00", "MA", kInvalid, "", ""}, TimeCase{"09", "00", "A", kInvalid, "", ""},
        TimeCase{"09", "00", "am", kInvalid, "", ""}));

struct WeekdayCase {
  const char* typed;
  const char* normalised;
  bool isName;
};
void PrintTo(const WeekdayCase& c, std::ostream* os) {
  *os << '"' << c.typed << '"';
}

class NormaliseWeekdayTest : public ::testing::TestWithParam<WeekdayCase> {};

// The name check is made on the normalised text, so a user's odd capitals do no harm, but the
// shape of the text still counts.
TEST_P(NormaliseWeekdayTest, LowersThenCapitalisesEachWordWithinNineCharacters) {
  const WeekdayCase& c = GetParam();
  EXPECT_EQ(NormaliseWeekday(c.typed), c.normalised);
  EXPECT_EQ(IsWeekdayName(NormaliseWeekday(c.typed)), c.isName);
}

// The cut to nine characters explains two rows: "Wednesdays" loses its tenth letter and becomes a
// valid name, while "sunday and more" ends as "Sunday An". Spaces are kept rather than trimmed, so
// " monday" is no name. A digit does not count as part of a word, which is why "1monday" gets its
// capital after the 1.
INSTANTIATE_TEST_SUITE_P(
    Names, NormaliseWeekdayTest,
    ::testing::Values(WeekdayCase{"wEDNESDAY", "Wednesday", true},
                      WeekdayCase{"friday", "Friday", true}, WeekdayCase{"FRIDAY", "Friday", true},
                      WeekdayCase{"fRiDaY", "Friday", true},
                      WeekdayCase{"Wednesdays", "Wednesday", true},
                      WeekdayCase{"sunday and more", "Sunday An", false},
                      WeekdayCase{" monday", " Monday", false},
                      WeekdayCase{"monday ", "Monday ", false},
                      WeekdayCase{"1monday", "1Monday", false}, WeekdayCase{"Fri", "Fri", false},
                      WeekdayCase{"Fryday", "Fryday", false}, WeekdayCase{"", "", false}));

TEST(IsTwoDigitValueTest, TakesExactlyTwoDigitsInRange) {
  EXPECT_TRUE(IsTwoDigitValue("01", 1, 12));
  EXPECT_TRUE(IsTwoDigitValue("12", 1, 12));
  EXPECT_FALSE(IsTwoDigitValue("1", 1, 12));
  EXPECT_FALSE(IsTwoDigitValue("00", 1, 12));
  EXPECT_FALSE(IsTwoDigitValue("13", 1, 12));
  // The lower limit of -9 would let the number -1 through, so this shows that the sign itself is
  // refused and not just the value.
  EXPECT_FALSE(IsTwoDigitValue("-1", -9, 12));
  EXPECT_FALSE(IsTwoDigitValue("1.", 1, 12));
  // The value 12 is in range here, but the text has three characters. Leading zeros are no excuse
  // for a wrong length.
  EXPECT_FALSE(IsTwoDigitValue("012", 1, 12));
}

// ---------------------------------------------------------------------------
// The line of each class, or the failed check.

struct EntryCase {
  // Printed by PrintTo to name the case when it fails.
  const char* scenario;
  char letter;
  EntryInput input;
  std::optional<std::string> line;  // none: the check fails
};
void PrintTo(const EntryCase& c, std::ostream* os) {
  *os << c.scenario;
}

// The longest reminder tested. The columns before the text take 25 characters, so the line comes
// to 25 + 65 = 90.
const std::string k65(65, 't');
const JulianDay k07Mar1993 = DateToJulian(3, 7, 1993);
const JulianDay k01Dec1992 = DateToJulian(12, 1, 1992);
const JulianDay k24Dec1992 = DateToJulian(12, 24, 1992);

// Takes its input by value and returns the changed copy, so it can wrap a call of the other
// builders, as in Timed(Daily("Pills"), "12", "30", "AM"). An entry that is not wrapped keeps the
// time texts a new EntryInput has, which count as no time.
EntryInput Timed(EntryInput input, const char* hour, const char* minute, const char* amPm) {
  input.hour = hour;
  input.minute = minute;
  input.amPm = amPm;
  return input;
}
// This builder and the ones below set just the fields that belong to one class and leave the rest
// as a new EntryInput has them.
EntryInput OneTime(JulianDay date, const char* text) {
  EntryInput in;
  in.date = date;
  in.reminder = text;
  return in;
}
EntryInput XDays(JulianDay start, JulianDay end, const char* text) {
  EntryInput in;
  in.date = start;
  in.endingDate = end;
  in.reminder = text;
  return in;
}
EntryInput Yearly(const char* month, const char* day, const char* text) {
  EntryInput in;
  in.month = month;
  in.day = day;
  in.reminder = text;
  return in;
}
EntryInput Monthly(const char* day, const char* text) {
  EntryInput in;
  in.dayOfMonth = day;
  in.reminder = text;
  return in;
}
EntryInput Weekly(const char* weekday, const char* text) {
  EntryInput in;
  in.weekday = weekday;
  in.reminder = text;
  return in;
}
EntryInput Daily(std::string text) {
  EntryInput in;
  in.reminder = std::move(text);
  return in;
}

// Padding is written as a count, so that a wrong column shows up in the sum and not in a row of
// blanks.
std::string Spaces(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// Each line starts with T when it has a time, else a blank, then the class letter. A time fills
// columns 22 to 25 and the text starts at column 26: "TO03071993" is 10 characters, 11 blanks and
// "1405" make 25. An empty date field arrives as 01/01/1980, so a one-time entry stores that date,
// while an X-days entry with an empty end fails because its end is not after its start. The rows
// for P and A have usable fields and fail on the letter alone.
const EntryCase kEntryCases[] = {
    {"one-time without a time", 'O', OneTime(k07Mar1993, "Dentist"),
     " O03071993" + Spaces(15) + "Dentist"},
    {"one-time at 2:05 PM", 'O', Timed(OneTime(k07Mar1993, "Dentist"), "02", "05", "PM"),
     "TO03071993" + Spaces(11) + "1405Dentist"},
    {"one-time with an empty date field", 'O', OneTime(kJulian01011980, "Dentist"),
     " O01011980" + Spaces(15) + "Dentist"},
    {"one-time with an empty text", 'O', OneTime(k07Mar1993, ""), " O03071993" + Spaces(15)},
    {"one-time, hour without minute", 'O', Timed(OneTime(k07Mar1993, "Dentist"), "02", "", ""),
     std::nullopt},
    {"X-days span", 'X', XDays(k01Dec1992, k24Dec1992, "Shop"),
     " X12011992-12241992" + Spaces(6) + "Shop"},
    {"X-days ignores the time fields", 'X',
     Timed(XDays(k01Dec1992, k24Dec1992, "Shop"), "02", "05", "PM"),
     " X12011992-12241992" + Spaces(6) + "Shop"},
    {"X-days, equal dates", 'X', XDays(k24Dec1992, k24Dec1992, "Shop"), std::nullopt},
    {"X-days, ending first", 'X', XDays(k24Dec1992, k01Dec1992, "Shop"), std::nullopt},
    {"X-days, empty ending date", 'X', XDays(k01Dec1992, kJulian01011980, "Shop"), std::nullopt},
    {"X-days, both empty", 'X', XDays(kJulian01011980, kJulian01011980, "Shop"), std::nullopt},
    {"yearly 12/25 at 07:30 AM", 'Y', Timed(Yearly("12", "25", "Xmas"), "07", "30", "AM"),
     "TY1225" + Spaces(15) + "0730Xmas"},
    {"yearly 12/25 without a time", 'Y', Yearly("12", "25", "Xmas"),
     " Y1225" + Spaces(19) + "Xmas"},
    {"yearly 02/30 is not checked against the month", 'Y', Yearly("02", "30", "odd"),
     " Y0230" + Spaces(19) + "odd"},
    {"yearly, one-digit month", 'Y', Yearly("5", "25", "x"), std::nullopt},
    {"yearly, month 00", 'Y', Yearly("00", "25", "x"), std::nullopt},
    {"yearly, month 13", 'Y', Yearly("13", "25", "x"), std::nullopt},
    {"yearly, day 00", 'Y', Yearly("12", "00", "x"), std::nullopt},
    {"yearly, day 32", 'Y', Yearly("12", "32", "x"), std::nullopt},
    {"yearly, bad time", 'Y', Timed(Yearly("12", "25", "x"), "13", "00", "PM"), std::nullopt},
    {"monthly day 15 at 12:00 PM", 'M', Timed(Monthly("15", "Rent"), "12", "00", "PM"),
     "TM15" + Spaces(17) + "1200Rent"},
    {"monthly day 31", 'M', Monthly("31", "Rent"), " M31" + Spaces(21) + "Rent"},
    {"monthly, one digit", 'M', Monthly("5", "Rent"), std::nullopt},
    {"monthly, day 00", 'M', Monthly("00", "Rent"), std::nullopt},
    {"monthly, day 32", 'M', Monthly("32", "Rent"), std::nullopt},
    {"weekly wEDNESDAY at 09:00 AM", 'K', Timed(Weekly("wEDNESDAY", "Choir"), "09", "00", "AM"),
     "TKWednesday" + Spaces(10) + "0900Choir"},
    {"weekly Sunday", 'K', Weekly("Sunday", "Church"), " KSunday" + Spaces(17) + "Church"},
    {"weekly fRiDaY", 'K', Weekly("fRiDaY", "Fish"), " KFriday" + Spaces(17) + "Fish"},
    {"weekly Fri", 'K', Weekly("Fri", "Fish"), std::nullopt},
    {"weekly Fryday", 'K', Weekly("Fryday", "Fish"), std::nullopt},
    {"weekly empty", 'K', Weekly("", "Fish"), std::nullopt},
    {"weekly, bad time", 'K', Timed(Weekly("Friday", "Fish"), "07", "", "AM"), std::nullopt},
    {"daily without a time", 'D', Daily("Walk"), " D" + Spaces(23) + "Walk"},
    {"daily at 12:30 AM", 'D', Timed(Daily("Pills"), "12", "30", "AM"),
     "TD" + Spaces(19) + "0030Pills"},
    {"daily with 65 characters is a 90-column line", 'D', Daily(k65), " D" + Spaces(23) + k65},
    {"daily without a text, even with a good time", 'D', Timed(Daily(""), "09", "00", "AM"),
     std::nullopt},
    {"the holiday class is no entry screen's", 'P', Yearly("12", "25", "Xmas"), std::nullopt},
    {"neither is 'all classes'", 'A', Daily("Walk"), std::nullopt},
};

class MakeEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(MakeEntryTest, ChecksTheScreensFieldsAndBuildsTheLine) {
  const EntryCase& c = GetParam();
  const std::optional<ReminderEntry> entry = MakeEntry(c.letter, c.input);
  // Has to be an ASSERT: if one side had a value and the other had none, the comparisons below
  // would read an empty optional.
  ASSERT_EQ(entry.has_value(), c.line.has_value());
  // Both sides are empty here, so the expected refusal has been confirmed and there is no line to
  // compare.
  if (!entry) return;
  EXPECT_EQ(JoinReminderEntry(*entry), *c.line);
  // Parsing the expected text catches a field that holds the right characters but belongs to
  // another column.
  EXPECT_EQ(ParseReminderLine(*c.line), *entry) << "the fields sit in their columns";
}

INSTANTIATE_TEST_SUITE_P(Classes, MakeEntryTest, ::testing::ValuesIn(kEntryCases));

}  // namespace
}  // namespace bn
