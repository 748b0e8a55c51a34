#pragma once
// One day of a due report, in the three forms that the matching rules compare
// against. Every form is derived from the compact date text, the way the
// report has always built its day, so that a day and its rules can never
// disagree.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/date/DateServices.h"

namespace bn {

struct ReportDay {
  std::string compactDate;  // MMDDYYYY
  JulianDay julian = 0;     // DateToJulian of characters 1-2, 3-4 and 5-8 of compactDate
  int weekday = 0;          // 0 = Sunday .. 6 = Saturday, of compactDate

  bool operator==(const ReportDay&) const = default;
};

// The day `offset` days after `startDateText` (MM/DD/YYYY).
ReportDay MakeReportDay(std::string_view startDateText, std::int32_t offset);

}  // namespace bn
