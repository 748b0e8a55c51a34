/*
 * Checks the byte order of StringList's sort and its one-based positions for elements, substrings
 * and removal.
 */
#include <gtest/gtest.h>

#include "platform/ui/StringList.h"

namespace bn {
namespace {

TEST(StringListTest, SortIsAscendingOnUnsignedBytesWithAPrefixFirst) {
  StringList list;
  // Compared as signed, \xFF would be -1 and put "a\xFF" before "a ".
  for (const char* s : {"b", "\xB0z", "abc", "ab", "", "B", "a\xFF", "a ", "10:00", "9:00"}) {
    list.Append(s);
  }
  list.Sort();
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"", "10:00", "9:00", "B", "a ", "ab", "abc",
                                                    "a\xFF", "b", "\xB0z"}));
}

TEST(StringListTest, ElementsCountFromOneAndSubstringsCutAtTheEnd) {
  StringList list;
  list.Append("0123456789");
  list.Append("abc");
  EXPECT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.Element(2), "abc");
  // First and last position, both included: 3 to 5 of "0123456789" is "234".
  EXPECT_EQ(list.Substring(1, 3, 5), "234");
  EXPECT_EQ(list.Substring(2, 2, 90), "bc");
  EXPECT_EQ(list.Substring(2, 4, 90), "");
  EXPECT_EQ(list.Substring(1, 5, 4), "");
  list.Remove(1);
  EXPECT_EQ(list.Count(), 1u);
  EXPECT_EQ(list.Element(1), "abc");
  // One element is left, so 2 is just past the end.
  EXPECT_THROW(list.Remove(2), std::out_of_range);
  EXPECT_THROW(list.Remove(0), std::out_of_range);
}

}  // namespace
}  // namespace bn
