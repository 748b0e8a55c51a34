/*
 * Builds one month's grid as strings by feeding the caller's entries to a CalendarPrinter, in its
 * order: begin, add, print.
 */
#include "calendar/CalendarGrid.h"

#include "calendar/CalendarPrinter.h"

namespace bn {

std::vector<std::string> CalendarGrid::MonthLines(
    int month, int year, const std::vector<std::vector<DueEntry>>& entries) const {
  CalendarPrinter printer(*this, 0);
  printer.BeginMonth(month, year);
  const int days = DaysInMonth(month, year);
  // Stops at the shorter of the two: 31 lists for February 1992 use 29.
  for (int day = 1; day <= days && static_cast<std::size_t>(day) <= entries.size(); ++day) {
    for (const DueEntry& entry : entries[static_cast<std::size_t>(day - 1)])
      printer.Add(day, entry);
  }
  std::vector<std::string> lines;
  printer.PrintMonth([&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

}  // namespace bn
