/*
 * Checks how a stored reminder line becomes a row of the view and delete lists, which lines a
 * selection lets in, and how the chosen rows are sorted. Each table case goes through DisplayRow
 * on the parsed entry and through BuildViewRows on the raw line, so both ways of cutting the
 * fields are held to one expected row. The delete row, the class filter and the sorting have tests
 * of their own, and the tests share no changing state.
 */
#include <gtest/gtest.h>

#include "listing/DisplayRows.h"

namespace bn {
namespace {

// Separate calls keep the columns of an expected row visible: Spaces(9) fills a ten-character date
// up to 19 columns, and Spaces(12) stands where a time would be.
std::string Spaces(std::size_t n) {
  return std::string(n, ' ');
}

// A stored line holds the time flag in column 1, the class in column 2, a 19-column date key, four
// digits of time in columns 22 to 25 and the text from column 26.
struct RowCase {
  const char* scenario;
  std::string line;
  std::string row;
};

class DisplayRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(DisplayRowTest, BuildsDateTimeAndTextFromTheStoredLine) {
  const RowCase& c = GetParam();
  EXPECT_EQ(DisplayRow(ParseReminderLine(c.line)), c.row) << c.scenario;
  // The list builder cuts the fields from the line itself; it must agree.
  const ListRows rows = BuildViewRows({c.line}, kAllClasses);
  // Stops here on a wrong count, since the next check reads rows[0]. A holiday line could not be a
  // case, because it stays out of the list even when all classes are chosen.
  ASSERT_EQ(rows.Count(), 1u);
  EXPECT_EQ(rows[0], c.row) << c.scenario;
}

void PrintTo(const RowCase& c, std::ostream* os) {
  *os << c.scenario;
}

// Fills columns 26 to 90 of a stored line exactly; the distinct last letters show whether the last
// columns survived.
const std::string kText65 = std::string(60, 'x') + "ABCDE";

// The cut counts the whole row, not the text alone: 19 columns of date, 12 of time and 3 of arrow
// leave 56 of 90, while the 21 columns of an x-days range leave 54. Hour 14 shows as 2 and hour 0
// as 12, but hour 25 is printed as it stands. A key too short for its date is not filled up to 19
// columns, as the short one-time line shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayRowTest,
    ::testing::Values(
        RowCase{"one-time with a time", "TO03071993           1405Dentist",
                "03/07/1993" + Spaces(9) + "(2:05 p.m.) > Dentist"},
        RowCase{"one-time without a time", " O03071993" + Spaces(15) + "Dentist",
                "03/07/1993" + Spaces(9) + Spaces(12) + " > Dentist"},
        RowCase{"midnight", "TO03071993           0000t",
                "03/07/1993" + Spaces(9) + "(12:00 a.m.) > t"},
        RowCase{"a minute before noon", "TO03071993           1159t",
                "03/07/1993" + Spaces(9) + "(11:59 a.m.) > t"},
        RowCase{"noon", "TO03071993           1200t",
                "03/07/1993" + Spaces(9) + "(12:00 p.m.) > t"},
        RowCase{"a minute before midnight", "TO03071993           2359t",
                "03/07/1993" + Spaces(9) + "(11:59 p.m.) > t"},
        RowCase{"morning without a leading zero", "TO03071993           0905t",
                "03/07/1993" + Spaces(9) + "(9:05 a.m.) > t"},
        RowCase{"a hand-edited hour 25 stays, p.m.", "TO03071993           2500t",
                "03/07/1993" + Spaces(9) + "(25:00 p.m.) > t"},
        RowCase{"only an upper-case T means a time", "tO03071993           0905t",
                "03/07/1993" + Spaces(9) + Spaces(12) + " > t"},
        RowCase{"yearly", "TY0704" + Spaces(15) + "0900Party",
                "07/04" + Spaces(14) + "(9:00 a.m.) > Party"},
        RowCase{"x-days: both dates and the stored hyphen",
                " X12011992-12241992" + Spaces(6) + "Shop",
                "12/01/1992-12/24/1992" + Spaces(12) + " > Shop"},
        RowCase{"x-days with a time opens with a blank", "TX12011992-12241992  0800Shop",
                "12/01/1992-12/24/1992 (8:00 a.m.) > Shop"},
        RowCase{"monthly keeps the key as stored", "TM07" + Spaces(17) + "1330Rent",
                "07" + Spaces(17) + "(1:30 p.m.) > Rent"},
        RowCase{"weekly", "TKWednesday" + Spaces(10) + "0900Gym",
                "Wednesday" + Spaces(10) + "(9:00 a.m.) > Gym"},
        RowCase{"daily without a time", " D" + Spaces(23) + "Walk",
                Spaces(19) + Spaces(12) + " > Walk"},
        RowCase{"an unknown class shows its key as stored", " Z1234" + Spaces(19) + "odd",
                "1234" + Spaces(15) + Spaces(12) + " > odd"},
        RowCase{"an empty line", "", Spaces(12) + " > "},
        RowCase{"a short one-time line", " O0307", "03/07/" + Spaces(9) + Spaces(12) + " > "},
        RowCase{"cut at 90: 56 characters of text with the longest time",
                "TO03071993           1200" + kText65,
                "03/07/1993" + Spaces(9) + "(12:00 p.m.) > " + kText65.substr(0, 56)},
        RowCase{"cut at 90: 54 characters of an x-days text", " X12011992-12241992      " + kText65,
                "12/01/1992-12/24/1992" + Spaces(12) + " > " + kText65.substr(0, 54)}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(DeleteRowTest, IsTheStoredDateKeyFollowedByTheText) {
  EXPECT_EQ(DeleteRow(ParseReminderLine("TO03071993           1405Dentist")),
            "03071993           Dentist");
  // Here the cut falls on the stored line: 25 columns before the text and 65 of text make 90, so
  // the words after them are lost.
  EXPECT_EQ(DeleteRow(ParseReminderLine(" D" + Spaces(23) + kText65 + "beyond 90")),
            Spaces(19) + kText65);
  EXPECT_EQ(DeleteRow(ParseReminderLine("")), "");
}

TEST(IsListedTest, SameLetterOrAnyUnderAButNeverHolidays) {
  struct Case {
    const char* entryClass;
    char selection;
    bool listed;
  };
  // The letters are compared with their case, so 'o' is not 'O'. Under 'A' an empty or unknown
  // class is still listed.
  const Case cases[] = {
      {"O", 'O', true}, {"O", 'Y', false}, {"o", 'O', false}, {"P", 'P', false}, {"P", 'A', false},
      {"K", 'A', true}, {"", 'A', true},   {"", 'O', false},  {"Q", 'A', true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsListed(c.entryClass, c.selection), c.listed)
        << "class '" << c.entryClass << "' under " << c.selection;
  }
}

// The order of the rows follows their text, so dates and times order as text.
TEST(BuildViewRowsTest, SortsTheSelectedRowsByTheirBytes) {
  const std::vector<std::string> file = {
      " P0101                   New Year's Day",
      "TO12311992           0900December, earlier year",
      "TO01151993           1000January, later year",
      " O01151993               January, no time",
      "TO01151993           0900January at nine",
      " D                       daily",
      "TKFriday             0800weekly",
      "TM05                 1200monthly",
      "TY0704               1100yearly",
  };
  const std::vector<std::string_view> lines(file.begin(), file.end());
  // A blank sorts before '(' and '1' before '9', so the row without a time comes first and 10:00
  // precedes 9:00. The 1992 row is last because the month leads the text.
  EXPECT_EQ(BuildViewRows(lines, 'O').ToStrings(),
            (std::vector<std::string>{
                "01/15/1993" + Spaces(9) + Spaces(12) + " > January, no time",
                "01/15/1993" + Spaces(9) + "(10:00 a.m.) > January, later year",
                "01/15/1993" + Spaces(9) + "(9:00 a.m.) > January at nine",
                "12/31/1992" + Spaces(9) + "(9:00 a.m.) > December, earlier year",
            }));
  const std::vector<std::string> all = BuildViewRows(lines, 'A').ToStrings();
  ASSERT_EQ(all.size(), 8u) << "everything but the holiday";
  EXPECT_EQ(all.front(), Spaces(31) + " > daily");
  EXPECT_EQ(all[1].substr(0, 5), "01/15") << "01/15 before 05, as text";
  EXPECT_EQ(all[4], "05" + Spaces(17) + "(12:00 p.m.) > monthly");
  EXPECT_EQ(all[6], "12/31/1992" + Spaces(9) + "(9:00 a.m.) > December, earlier year");
  EXPECT_EQ(all[5], "07/04" + Spaces(14) + "(11:00 a.m.) > yearly");
  EXPECT_EQ(all.back(), "Friday" + Spaces(13) + "(8:00 a.m.) > weekly");
  EXPECT_EQ(BuildViewRows(lines, 'X').Count(), 0u);
}

}  // namespace
}  // namespace bn
