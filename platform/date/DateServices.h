#pragma once
// Gregorian calendar arithmetic on Julian day numbers (Fliegel and Van
// Flandern), and the date texts the program reads and writes. Only date form
// 1, MM/DD/YYYY, is used anywhere in the program.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bn {

using JulianDay = std::int32_t;

enum class DateForm { MonthDayYear = 1 };
inline constexpr DateForm kForm1 = DateForm::MonthDayYear;

// The day number of 01/01/1980, the value an empty date field reads as.
inline constexpr JulianDay kJulian01011980 = 2444240;

extern const std::array<const char*, 12> kMonthNames;   // "January" .. "December"
extern const std::array<const char*, 7> kWeekdayNames;  // "Sunday" .. "Saturday"

// Gregorian leap year: divisible by 4, and a century year only when divisible by 400.
bool IsLeapYear(int year);
// 28..31 for month 1..12 of the year; 0 for any other month.
int DaysInMonth(int month, int year);
// Month 1-12 and day 1..DaysInMonth.
bool IsValidDate(int month, int day, int year);

JulianDay DateToJulian(int month, int day, int year);
void JulianToDate(JulianDay jd, int& month, int& day, int& year);
// 0 = Sunday .. 6 = Saturday.
int JulianDayOfWeek(JulianDay jd);

std::string JulianToDateText(JulianDay jd, DateForm form = kForm1);
// Reads month, day and year from the 1st-2nd, 3rd-4th and 5th-8th digit of the
// text, whatever separates them; a year below 100 gains 2000 below 20, else 1900.
// A text without any digit (an empty date field) reads as 01/01/1980.
JulianDay DateTextToJulian(std::string_view text, DateForm form = kForm1);
// MM/DD/YYYY -> MMDDYYYY: drops the 3rd character, then the new 5th.
std::string CompactDateText(std::string_view text, DateForm form = kForm1);
std::string AddDaysToDateText(std::string_view text, DateForm form, std::int32_t days);
int DateTextDayOfWeek(std::string_view text, DateForm form = kForm1);
// "Wednesday January 1, 1992" (full names, with weekday); short names cut to 3 letters.
std::string LongDateText(JulianDay jd, bool fullNames = true, bool withWeekday = true);
// Exactly eight digits, read as DateTextToJulian reads them, forming a real
// Gregorian date (so 02/29/1900 and 02/29/2100 are refused).
bool IsValidDateText(std::string_view text, DateForm form = kForm1);
std::string DateTemplate(DateForm form = kForm1);

}  // namespace bn
