#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "platform/ui/StringList.h"

namespace bn {
namespace {

TEST(StringListTest, SortIsAscendingOnUnsignedBytesWithAPrefixFirst) {
  StringList list;
  for (const char* s : {"b", "\xB0z", "abc", "ab", "", "B", "a\xFF", "a ", "10:00", "9:00"}) {
    list.Append(s);
  }
  list.Sort();
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"", "10:00", "9:00", "B", "a ", "ab", "abc",
                                                    "a\xFF", "b", "\xB0z"}));
}

// The sort works on eight bytes at a time, by counting passes in large
// groups and by insertion in small ones; rows that share long prefixes, end
// inside a digit, hold zero bytes or bytes above 127 must still come out as
// a plain byte comparison orders them, equal rows in their first order.
TEST(StringListTest, SortedOrderMatchesAPlainByteComparisonOnHardRows) {
  std::mt19937 random(7);
  const std::string alphabet("\0 a\x7F\x80\xFF", 6);
  const std::string shared(70, 'p');
  std::vector<std::string> rows;
  for (int i = 0; i < 3000; ++i) {
    std::string row = (i % 3 != 0) ? shared.substr(0, random() % shared.size()) : "";
    const std::size_t extra = random() % 24;
    // Few letters, so that rows agree far into their length.
    const std::size_t letters = (i % 2 == 0) ? 2 : alphabet.size();
    for (std::size_t j = 0; j < extra; ++j) row += alphabet[random() % letters];
    rows.push_back(row);
  }
  std::vector<std::size_t> expected(rows.size());
  std::iota(expected.begin(), expected.end(), std::size_t{0});
  std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
    return std::lexicographical_compare(
        rows[a].begin(), rows[a].end(), rows[b].begin(), rows[b].end(), [](char x, char y) {
          return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
  });
  EXPECT_EQ(StringList::SortedOrder(rows), expected);
  const std::vector<std::string_view> views(rows.begin(), rows.end());
  EXPECT_EQ(StringList::SortedOrder(views), expected);
}

TEST(StringListTest, ElementsCountFromOneAndSubstringsCutAtTheEnd) {
  StringList list;
  list.Append("0123456789");
  list.Append("abc");
  EXPECT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.Element(2), "abc");
  EXPECT_EQ(list.Substring(1, 3, 5), "234");
  EXPECT_EQ(list.Substring(2, 2, 90), "bc");
  EXPECT_EQ(list.Substring(2, 4, 90), "");
  EXPECT_EQ(list.Substring(1, 5, 4), "");
  list.Remove(1);
  EXPECT_EQ(list.Count(), 1u);
  EXPECT_EQ(list.Element(1), "abc");
  EXPECT_THROW(list.Remove(2), std::out_of_range);
  EXPECT_THROW(list.Remove(0), std::out_of_range);
}

}  // namespace
}  // namespace bn
