/*
 * Checks the two halves of deleting entries: building a sorted list of rows for one kind of line,
 * and taking the chosen lines out of the file. A row's place in the list differs from its place in
 * the file, so the list carries a line index beside each row. Those indexes refer to the image the
 * list was built from, while removal works on the file's current lines, which may have changed
 * since.
 */
#include <gtest/gtest.h>

#include "listing/DeletionList.h"

namespace bn {
namespace {

const std::string kHoliday = " P0704                   Independence Day";
// Differs from the holiday only in its second character, so a comparison of date and text alone
// would confuse the two.
const std::string kYearlyTwin = " Y0704                   Independence Day";
const std::string kDentist = "TO03071993           1405Dentist";
const std::string kOther = " O01011993               Other";
const std::string kLong = " D                       " + std::string(80, 'L');

// The views borrow the strings' storage, so the vector passed in must outlive them; do not pass a
// temporary whose views are used later.
std::vector<std::string_view> Views(const std::vector<std::string>& lines) {
  return {lines.begin(), lines.end()};
}

TEST(BuildDeletionListTest, RowsAreSortedAndKeepTheirOwnLines) {
  const std::vector<std::string> file = {kHoliday, kDentist, kYearlyTwin, kOther, kDentist, ""};
  const DeletionList o = BuildDeletionList(Views(file), 'O');
  // A row drops the two leading characters and the time: "TO03071993 ... 1405Dentist" shows as the
  // date, padding and "Dentist".
  EXPECT_EQ(o.rows.ToStrings(),
            (std::vector<std::string>{"01011993           Other", "03071993           Dentist",
                                      "03071993           Dentist"}));
  EXPECT_EQ(o.lines, (std::vector<std::size_t>{3, 1, 4})) << "equal rows in file order";
  const DeletionList all = BuildDeletionList(Views(file), 'A');
  // Six lines less the holiday leave five; the empty line, index 5, sorts to the front.
  EXPECT_EQ(all.rows.Count(), 5u) << "the holiday is never offered";
  EXPECT_EQ(all.rows[0], "") << "an empty line gives an empty row";
  EXPECT_EQ(all.lines.front(), 5u);
  const DeletionList y = BuildDeletionList(Views(file), 'Y');
  EXPECT_EQ(y.lines, (std::vector<std::size_t>{2}));
}

// The tagged values index image, not current.
struct RemoveCase {
  const char* scenario;
  std::vector<std::string> image;
  std::vector<std::size_t> tagged;
  std::vector<std::string> current;  // the file when the user confirms
  std::vector<std::string> kept;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RemoveCase.
void PrintTo(const RemoveCase& c, std::ostream* os) {
  *os << c.scenario;
}

class RemoveTaggedLinesTest : public ::testing::TestWithParam<RemoveCase> {};

// Among equal lines the position counts: tagging index 2 of Dentist, Other, Dentist must leave
// Dentist, Other, not Other, Dentist.
TEST_P(RemoveTaggedLinesTest, TakesOutExactlyTheTaggedLines) {
  const RemoveCase& c = GetParam();
  EXPECT_EQ(RemoveTaggedLines(Views(c.image), c.tagged, c.current), c.kept) << c.scenario;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveTaggedLinesTest,
    ::testing::Values(
        RemoveCase{"a yearly twin of a holiday goes, the holiday stays",
                   {kHoliday, kYearlyTwin},
                   {1},
                   {kHoliday, kYearlyTwin},
                   {kHoliday}},
        RemoveCase{"two identical lines, both tagged",
                   {kDentist, kOther, kDentist},
                   {0, 2},
                   {kDentist, kOther, kDentist},
                   {kOther}},
        RemoveCase{"two identical lines, the second tagged",
                   {kDentist, kOther, kDentist},
                   {2},
                   {kDentist, kOther, kDentist},
                   {kDentist, kOther}},
        RemoveCase{"a line another copy appended meanwhile stays",
                   {kOther, kDentist},
                   {1},
                   {kOther, kDentist, kDentist, kLong},
                   {kOther, kDentist, kLong}},
        RemoveCase{"a line another copy deleted meanwhile takes nothing else",
                   {kOther, kDentist},
                   {1},
                   {kOther},
                   {kOther}},
        RemoveCase{"other lines keep their order and their whole length",
                   {kLong, kDentist, kHoliday, kOther},
                   {1},
                   {kLong, kDentist, kHoliday, kOther},
                   {kLong, kHoliday, kOther}},
        RemoveCase{
            "an empty line can be removed", {"", kOther, ""}, {2}, {"", kOther, ""}, {"", kOther}},
        RemoveCase{"nothing tagged keeps everything", {kOther}, {}, {kOther}, {kOther}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace bn
