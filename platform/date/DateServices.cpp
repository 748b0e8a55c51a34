#include "platform/date/DateServices.h"

#include <cstdio>
#include <limits>

namespace bn {

const std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};
const std::array<const char*, 7> kWeekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

namespace {

constexpr int kDigitsInDate = 8;
constexpr std::size_t kShortNameLength = 3;

// Month, day and year as a form-1 text spells them, and how many digits it had.
struct DateDigits {
  int month = 0, day = 0, year = 0;
  int count = 0;
};

// Digits 1-2 are the month, 3-4 the day, 5-8 the year; anything that is not a
// digit is a separator and is skipped, so "03/07/1993" and "03071993" read alike.
DateDigits ReadDateDigits(std::string_view text) {
  DateDigits d;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    const int digit = c - '0';
    if (d.count < 2) {
      d.month = d.month * 10 + digit;
    } else if (d.count < 4) {
      d.day = d.day * 10 + digit;
    } else if (d.count < kDigitsInDate) {
      d.year = d.year * 10 + digit;
    }
    ++d.count;
  }
  if (d.year < 100) d.year += d.year < 20 ? 2000 : 1900;
  return d;
}

// A sum of day numbers that leaves the 32-bit range stops at its end rather
// than wrapping round to a date on the other side of time.
JulianDay ClampedJulian(std::int64_t jd) {
  constexpr std::int64_t lo = std::numeric_limits<JulianDay>::min();
  constexpr std::int64_t hi = std::numeric_limits<JulianDay>::max();
  return static_cast<JulianDay>(jd < lo ? lo : (jd > hi ? hi : jd));
}

// The day-number formulas hold from about 4900 BC on; before that the month
// they give can leave 1-12, and such a day gets no name rather than a read
// past the table.
template <std::size_t N>
std::string NameAt(const std::array<const char*, N>& names, int index, bool fullNames) {
  if (index < 0 || static_cast<std::size_t>(index) >= N) return "";
  std::string s(names[static_cast<std::size_t>(index)]);
  if (!fullNames) s.resize(kShortNameLength);
  return s;
}

}  // namespace

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int month, int year) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int month, int day, int year) {
  return day >= 1 && day <= DaysInMonth(month, year);
}

// Fliegel and Van Flandern (1968); the divisions truncate toward zero as in
// the published Fortran. Worked in 64 bits so no input can overflow.
JulianDay DateToJulian(int month, int day, int year) {
  const std::int64_t m = month, d = day, y = year;
  const std::int64_t a = (m - 14) / 12;
  return ClampedJulian(d - 32075 + 1461 * (y + 4800 + a) / 4 + 367 * (m - 2 - a * 12) / 12 -
                       3 * ((y + 4900 + a) / 100) / 4);
}

void JulianToDate(JulianDay jd, int& month, int& day, int& year) {
  std::int64_t l = static_cast<std::int64_t>(jd) + 68569;
  const std::int64_t n = 4 * l / 146097;
  l -= (146097 * n + 3) / 4;
  const std::int64_t i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const std::int64_t j = 80 * l / 2447;
  day = static_cast<int>(l - 2447 * j / 80);
  l = j / 11;
  month = static_cast<int>(j + 2 - 12 * l);
  year = static_cast<int>(100 * (n - 49) + i + l);
}

int JulianDayOfWeek(JulianDay jd) {
  // Day 0 of the count was a Monday, so day + 1 is 0 on Sundays.
  const int r = static_cast<int>((static_cast<std::int64_t>(jd) + 1) % 7);
  return r < 0 ? r + 7 : r;
}

std::string JulianToDateText(JulianDay jd, DateForm /*form*/) {
  int month = 0, day = 0, year = 0;
  JulianToDate(jd, month, day, year);
  // Written digit by digit: imports and reports write a date for every line.
  if (month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 0 && year <= 9999) {
    const auto digit = [](int n) { return static_cast<char>('0' + n % 10); };
    return {digit(month / 10),  digit(month),      '/',
            digit(day / 10),    digit(day),        '/',
            digit(year / 1000), digit(year / 100), digit(year / 10),
            digit(year)};
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", month, day, year);
  return buf;
}

JulianDay DateTextToJulian(std::string_view text, DateForm /*form*/) {
  const DateDigits d = ReadDateDigits(text);
  if (d.count == 0) return kJulian01011980;
  return DateToJulian(d.month, d.day, d.year);
}

std::string CompactDateText(std::string_view text, DateForm /*form*/) {
  std::string s(text);
  if (s.size() > 2) s.erase(2, 1);
  if (s.size() > 4) s.erase(4, 1);
  return s;
}

std::string AddDaysToDateText(std::string_view text, DateForm form, std::int32_t days) {
  const std::int64_t jd = static_cast<std::int64_t>(DateTextToJulian(text, form)) + days;
  return JulianToDateText(ClampedJulian(jd), form);
}

int DateTextDayOfWeek(std::string_view text, DateForm form) {
  return JulianDayOfWeek(DateTextToJulian(text, form));
}

std::string LongDateText(JulianDay jd, bool fullNames, bool withWeekday) {
  int month = 0, day = 0, year = 0;
  JulianToDate(jd, month, day, year);
  std::string s;
  if (withWeekday) s = NameAt(kWeekdayNames, JulianDayOfWeek(jd), fullNames) + " ";
  s += NameAt(kMonthNames, month - 1, fullNames);
  s += " " + std::to_string(day) + ", " + std::to_string(year);
  return s;
}

// A date field hands over its text as shown, "MM/DD/YYYY" with a space in
// each position not yet typed. Counting digits only, a gap would pull the
// later digits forward ("1 /05/1992" would read as month 10, day 51), so a text
// is valid only with all eight digits present. The year is checked as
// DateTextToJulian will read it, two-digit forms included.
bool IsValidDateText(std::string_view text, DateForm /*form*/) {
  const DateDigits d = ReadDateDigits(text);
  return d.count == kDigitsInDate && IsValidDate(d.month, d.day, d.year);
}

std::string DateTemplate(DateForm /*form*/) {
  return "MM/DD/YYYY";
}

}  // namespace bn
