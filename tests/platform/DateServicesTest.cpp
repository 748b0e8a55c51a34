/*
 * Checks the date arithmetic, in which a Julian day number is the common form: text or month, day
 * and year become a number, the number is shifted or examined, and the result is turned back into
 * text. std::chrono serves as a second calendar, tied to the first by one fixed offset. Two sweeps
 * compare the calendars from 1900 to 2099. Tables then cover what chrono cannot judge: how short
 * years are read, which texts are valid and how dates are worded.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "platform/date/DateServices.h"

namespace bn {
namespace {

namespace chr = std::chrono;

// Julian day number of 01/01/1970, the epoch of sys_days: the independent
// calendar the arithmetic is checked against.
constexpr JulianDay kJulianOfUnixEpoch = 2440588;

// sys_days counts from 01/01/1970, so the offset alone turns its count into a Julian day:
// 01/01/1980 is day 3652, which gives 2444240.
JulianDay ChronoJulian(const chr::year_month_day& ymd) {
  return kJulianOfUnixEpoch + chr::sys_days(ymd).time_since_epoch().count();
}

// The way back from ChronoJulian; days before 1970 become negative counts, which chrono takes as
// well.
chr::year_month_day ChronoDate(JulianDay jd) {
  return chr::year_month_day(chr::sys_days(chr::days(jd - kJulianOfUnixEpoch)));
}

TEST(DateServicesTest, KnownAnchors) {
  EXPECT_EQ(DateToJulian(1, 1, 1980), kJulian01011980);
  EXPECT_EQ(DateToJulian(1, 1, 1970), kJulianOfUnixEpoch);
  EXPECT_EQ(JulianDayOfWeek(DateToJulian(1, 1, 1992)), 3);  // a Wednesday
  EXPECT_EQ(JulianDayOfWeek(kJulian01011980), 2);           // a Tuesday
  EXPECT_EQ(JulianToDateText(kJulian01011980), "01/01/1980");
}

// Every month's last day and the day after it, 1900-2099, against chrono.
TEST(DateServicesTest, MonthEndsAndLeapDaysMatchTheGregorianCalendar) {
  for (int y = 1900; y <= 2099; ++y) {
    for (unsigned m = 1; m <= 12; ++m) {
      // Resolves to the real last day of the month: February gives 28 in 1900, which is no leap
      // year, and 29 in 2000.
      const chr::year_month_day_last last{chr::year(y) / chr::month(m) / chr::last};
      // A chrono day converts only to unsigned, and only when asked, hence the two casts.
      const int lastDay = static_cast<int>(static_cast<unsigned>(last.day()));
      SCOPED_TRACE(std::to_string(m) + "/" + std::to_string(y));
      EXPECT_EQ(DaysInMonth(static_cast<int>(m), y), lastDay);
      EXPECT_EQ(IsLeapYear(y), chr::year(y).is_leap());
      const JulianDay jd = DateToJulian(static_cast<int>(m), lastDay, y);
      EXPECT_EQ(jd, ChronoJulian(chr::year_month_day(last)));
      // The day after the end is the 1st of the next month, as the text arithmetic sees it.
      int month = 0, day = 0, year = 0;
      JulianToDate(jd + 1, month, day, year);
      EXPECT_EQ(day, 1);
      // December has to carry into January and into the next year: the day after 12/31/1999 is
      // 01/01/2000.
      EXPECT_EQ(month, m == 12 ? 1 : static_cast<int>(m) + 1);
      EXPECT_EQ(year, m == 12 ? y + 1 : y);
    }
  }
}

TEST(DateServicesTest, EveryDayFrom1900To2099RoundTripsAndAgreesWithChrono) {
  const JulianDay first = DateToJulian(1, 1, 1900);
  const JulianDay last = DateToJulian(12, 31, 2099);
  // The loop takes its bounds from the code under test, so the start is tied to chrono first.
  ASSERT_EQ(first, ChronoJulian(chr::year(1900) / 1 / 1));
  for (JulianDay jd = first; jd <= last; ++jd) {
    const chr::year_month_day ymd = ChronoDate(jd);
    const int y = static_cast<int>(ymd.year());
    const int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
    const int d = static_cast<int>(static_cast<unsigned>(ymd.day()));
    int month = 0, day = 0, year = 0;
    JulianToDate(jd, month, day, year);
    // These stop at the first wrong day; an error in the arithmetic could otherwise be reported
    // for each of some 73,000 days.
    ASSERT_EQ(year, y) << jd;
    ASSERT_EQ(month, m) << jd;
    ASSERT_EQ(day, d) << jd;
    ASSERT_EQ(DateToJulian(m, d, y), jd) << jd;
    // Both sides count from 0 for Sunday to 6 for Saturday.
    ASSERT_EQ(JulianDayOfWeek(jd), static_cast<int>(chr::weekday(chr::sys_days(ymd)).c_encoding()))
        << jd;
  }
}

TEST(DateServicesTest, DateTextToJulianCountsDigitsOnly) {
  struct Case {
    const char* text;
    int month, day, year;
  };
  // Separators are skipped, and a year below 100 is given a century by its value, not by its
  // number of digits: 0 to 19 become 2000 to 2019, and 20 to 99 become 1920 to 1999. So "0005" is
  // 2005, while "0100" stays 100.
  const std::vector<Case> cases = {
      {"03/07/1993", 3, 7, 1993}, {"03071993", 3, 7, 1993},    {"12-31-2099", 12, 31, 2099},
      {"01/01/19", 1, 1, 2019},   {"01/01/20", 1, 1, 1920},    {"010199", 1, 1, 1999},
      {"02/29/00", 2, 29, 2000},  {"06/15/0005", 6, 15, 2005}, {"06/15/0099", 6, 15, 1999},
      {"06/15/0100", 6, 15, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DateTextToJulian(c.text), DateToJulian(c.month, c.day, c.year));
  }
  // An empty date field has no digit at all.
  EXPECT_EQ(DateTextToJulian(""), kJulian01011980);
  // Blanks and slashes alone give the same fixed day as an empty text, not an error; a caller that
  // must tell them apart has to ask IsValidDateText.
  EXPECT_EQ(DateTextToJulian("  /  /    "), kJulian01011980);
}

TEST(DateServicesTest, JulianToDateTextPadsEveryPart) {
  EXPECT_EQ(JulianToDateText(DateToJulian(3, 7, 1993)), "03/07/1993");
  EXPECT_EQ(JulianToDateText(DateToJulian(12, 31, 2099)), "12/31/2099");
  EXPECT_EQ(JulianToDateText(DateToJulian(6, 5, 999)), "06/05/0999");
  // Neither conversion adds a century here, though reading the text back would: by the rule for
  // short years "0045" is taken as 1945.
  EXPECT_EQ(JulianToDateText(DateToJulian(1, 2, 45)), "01/02/0045");
}

TEST(DateServicesTest, IsValidDateText) {
  struct Case {
    const char* text;
    bool valid;
  };
  // Stricter than DateTextToJulian, which reads a two-digit year: here "01/05/92  " is refused,
  // and so is a digit too many. Separators may be missing altogether, as in "03071993".
  const std::vector<Case> cases = {
      {"02/29/1996", true},
      {"02/29/2000", true},
      {"02/29/1900", false},
      {"02/29/2100", false},
      {"02/28/2100", true},
      {"02/29/1999", false},
      {"04/30/1993", true},
      {"04/31/1993", false},
      {"06/31/1993", false},
      {"09/31/1993", false},
      {"11/31/1993", false},
      {"12/31/1993", true},
      {"00/10/1993", false},
      {"13/10/1993", false},
      {"01/00/1993", false},
      {"01/32/1993", false},
      {"03071993", true},
      {"02/29/0000", true},  // the year reads as 2000
      // A date field with untyped positions: the digits must not slide forward.
      {"1 /05/1992", false},
      {"01/05/92  ", false},
      {"  /  /    ", false},
      {"", false},
      {"01/05/19921", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsValidDateText(c.text), c.valid);
  }
}

TEST(DateServicesTest, CompactDateTextDropsBothSeparators) {
  EXPECT_EQ(CompactDateText("03/07/1993"), "03071993");
  EXPECT_EQ(CompactDateText(JulianToDateText(DateToJulian(12, 31, 1999))), "12311999");
  // A text too short to hold a separator comes back as it is.
  EXPECT_EQ(CompactDateText("03"), "03");
}

TEST(DateServicesTest, AddDaysToDateTextCrossesMonthAndYearEnds) {
  struct Case {
    const char* text;
    std::int32_t days;
    const char* result;
  };
  // The leap year 1992 has 366 days, so 365 back from 01/01/1993 reaches only 01/02/1992. Text
  // given without separators comes back with them.
  const std::vector<Case> cases = {
      {"01/31/1993", 1, "02/01/1993"},   {"02/28/1992", 1, "02/29/1992"},
      {"02/28/1993", 1, "03/01/1993"},   {"12/31/1999", 1, "01/01/2000"},
      {"01/01/2000", -1, "12/31/1999"},  {"03/01/2000", -1, "02/29/2000"},
      {"03/01/1900", -1, "02/28/1900"},  {"03/07/1993", 0, "03/07/1993"},
      {"01/01/1980", 366, "01/01/1981"}, {"01/01/1993", -365, "01/02/1992"},
      {"03071993", 10, "03/17/1993"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " + " + std::to_string(c.days));
    EXPECT_EQ(AddDaysToDateText(c.text, kForm1, c.days), c.result);
  }
}

TEST(DateServicesTest, DateTextDayOfWeek) {
  EXPECT_EQ(DateTextDayOfWeek("01/01/1992"), 3);
  EXPECT_EQ(DateTextDayOfWeek("03/07/1993"), 0);
  EXPECT_EQ(DateTextDayOfWeek("03131993"), 6);
}

// The first flag chooses full or short names, the second whether the weekday is shown; both are on
// when left out. The day of the month is not padded.
TEST(DateServicesTest, LongDateText) {
  const JulianDay jan1 = DateToJulian(1, 1, 1992);
  EXPECT_EQ(LongDateText(jan1), "Wednesday January 1, 1992");
  EXPECT_EQ(LongDateText(jan1, false, true), "Wed Jan 1, 1992");
  EXPECT_EQ(LongDateText(jan1, true, false), "January 1, 1992");
  EXPECT_EQ(LongDateText(jan1, false, false), "Jan 1, 1992");
  EXPECT_EQ(LongDateText(DateToJulian(9, 30, 2024)), "Monday September 30, 2024");
  EXPECT_EQ(LongDateText(DateToJulian(5, 16, 1993), false), "Sun May 16, 1993");
  // Far outside the calendar the month is meaningless, but naming it must not crash.
  EXPECT_FALSE(LongDateText(std::numeric_limits<JulianDay>::min()).empty());
}

TEST(DateServicesTest, DateTemplate) {
  EXPECT_EQ(DateTemplate(), "MM/DD/YYYY");
}

}  // namespace
}  // namespace bn
