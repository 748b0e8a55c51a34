/*
 * Builds the report day at an offset from a start date: date arithmetic yields one compact text,
 * and the day number and weekday are both read back from it.
 */
#include "due/ReportDay.h"

#include "store/NumericText.h"

namespace bn {
namespace {

// A position past the end gives an empty view, where substr would throw.
std::string_view Piece(std::string_view text, std::size_t pos, std::size_t count) {
  return pos < text.size() ? text.substr(pos, count) : std::string_view{};
}

}  // namespace

ReportDay MakeReportDay(std::string_view startDateText, std::int32_t offset) {
  ReportDay day;
  day.compactDate = CompactDateText(AddDaysToDateText(startDateText, kForm1, offset), kForm1);
  const std::string_view compact = day.compactDate;
  day.julian =
      DateToJulian(NumericTextValue(Piece(compact, 0, 2)), NumericTextValue(Piece(compact, 2, 2)),
                   NumericTextValue(Piece(compact, 4, 4)));
  day.weekday = DateTextDayOfWeek(compact, kForm1);
  return day;
}

}  // namespace bn
