// The names and sizes the page calendar chooses on its own: each month's
// file of an image calendar, and the paper a locale's sheet stands for.

#include <gtest/gtest.h>

#include <string>

#include "calendar/GraphicCalendar.h"
#include "calendar/GraphicOutput.h"

namespace bn {
namespace {

TEST(GraphicOutputTest, EachMonthsImageIsNamedWithTheMonthBeforeTheExtension) {
  struct Case {
    const char* file;
    int month, year;
    const char* expected;
  };
  for (const Case& c : {
           Case{"cal.svg", 2, 1992, "cal-1992-02.svg"},
           {"out/cal.png", 12, 2026, "out/cal-2026-12.png"},
           {"cal", 1, 1993, "cal-1993-01"},
           {"my.calendars/year", 7, 987, "my.calendars/year-0987-07"},  // a dot of the folder
           {".hidden", 3, 2000, ".hidden-2000-03"},
           {"dir/.hidden", 3, 2000, "dir/.hidden-2000-03"},
           {"a.b.svg", 10, 1999, "a.b-1999-10.svg"},
       }) {
    EXPECT_EQ(MonthFileName(c.file, c.month, c.year), c.expected) << c.file;
  }
}

TEST(GraphicOutputTest, OnlyLettersSheetIsLetterPaper) {
  EXPECT_EQ(PaperOfSheet(279, 216), Paper::kLetter);
  for (const auto& [height, width] : {std::pair{297, 210}, {216, 279}, {356, 216}, {0, 0}}) {
    EXPECT_EQ(PaperOfSheet(height, width), Paper::kA4) << height << " x " << width;
  }
}

}  // namespace
}  // namespace bn
