/*
 * Decides whether a line falls due by comparing slices of its date key with the report day's text,
 * weekday name or Julian number, the class letter choosing the test. Short keys yield empty pieces
 * or fail a size check, so no slice starts out of range.
 */
#include "due/DueMatching.h"

#include "store/NumericText.h"

namespace bn {
namespace {

constexpr std::string_view kOneTimePadding = "           ";  // 11 spaces after the date
constexpr std::size_t kCompactDateWidth = 8;
// Counted from 0: the first date fills 0 to 7, the dash is at 8, and the second date fills 9 to
// 16.
constexpr std::size_t kXDaysLastDayColumn = 9;  // after the first date and its "-"

std::string_view Piece(std::string_view text, std::size_t pos, std::size_t count) {
  return pos < text.size() ? text.substr(pos, count) : std::string_view{};
}

// Splits month, day and year by position: "12251993" is read as 12, 25 and 1993.
JulianDay CompactDateJulian(std::string_view compact) {
  return DateToJulian(NumericTextValue(Piece(compact, 0, 2)),
                      NumericTextValue(Piece(compact, 2, 2)),
                      NumericTextValue(Piece(compact, 4, 4)));
}

// The key's year is ignored: "07041990" matches the compact date "07041993".
bool SameMonthAndDay(std::string_view dateKey, const ReportDay& day) {
  return dateKey.size() >= 4 && day.compactDate.size() >= 4 &&
         dateKey.substr(0, 4) == std::string_view(day.compactDate).substr(0, 4);
}

}  // namespace

JulianDay XDaysFirstDay(std::string_view dateKey) {
  return CompactDateJulian(Piece(dateKey, 0, kCompactDateWidth));
}

JulianDay XDaysLastDay(std::string_view dateKey) {
  return CompactDateJulian(Piece(dateKey, kXDaysLastDayColumn, kCompactDateWidth));
}

bool IsDueOn(std::string_view entryClass, std::string_view dateKey, const ReportDay& day) {
  if (entryClass.size() != 1) return false;
  const std::string_view compact = day.compactDate;
  switch (entryClass[0]) {
    case 'O':
      // The size is tested first, so that neither substr can start beyond the key's end.
      return dateKey.size() == compact.size() + kOneTimePadding.size() &&
             dateKey.substr(0, compact.size()) == compact &&
             dateKey.substr(compact.size()) == kOneTimePadding;
    case 'X':
      return XDaysFirstDay(dateKey) <= day.julian && day.julian <= XDaysLastDay(dateKey);
    case 'Y':
    case 'P':
      return SameMonthAndDay(dateKey, day);
    case 'M':
      // For the compact date "01151993" the day is "15"; a key starting with "31" matches nothing
      // in a shorter month.
      return dateKey.size() >= 2 && compact.size() >= 4 &&
             dateKey.substr(0, 2) == compact.substr(2, 2);
    case 'K':
      // The range check must precede the array lookup, which has only indexes 0 to 6.
      return day.weekday >= 0 && day.weekday < static_cast<int>(kPaddedWeekdayNames.size()) &&
             dateKey == kPaddedWeekdayNames[static_cast<std::size_t>(day.weekday)];
    case 'D':
      return true;
    default:
      return false;
  }
}

}  // namespace bn
