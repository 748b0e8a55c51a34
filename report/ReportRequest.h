#pragma once
// What a report run is asked for, and the dialog's rules for turning its
// three fields into that.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/date/DateServices.h"

namespace bn {

enum class ReportDestination { kScreen, kPrinter };

struct ReportRequest {
  std::string startDateText;  // MM/DD/YYYY
  // Zero or less reports no day. Wider than the dialog's fields need: a
  // period given by its ending date may run over thousands of years.
  std::int32_t dayCount = 0;
  ReportDestination destination = ReportDestination::kScreen;

  bool operator==(const ReportRequest&) const = default;
};

// The dialog's fields as read: the starting and ending dates as day numbers
// (an empty field reads as 01/01/1980) and the number of days (0 when
// empty). Refused (nullopt) only when the end lies before the start and the
// start is 01/01/1980, as when the starting date was left empty. Otherwise the
// number of days wins when given, else the period runs from the start to the
// end, both included (a start after the end gives no day). A period is cut
// at 12/31/9999: past it a year has five digits, which no date text or line
// of OUTFILE can hold.
std::optional<ReportRequest> MakeReportRequest(JulianDay start, long numberOfDays, JulianDay end,
                                               ReportDestination destination);

// The last day of the period as the run's header names it: the starting date
// moved on by the day count less one (before the start when no day is
// reported).
std::string ReportEndDateText(const ReportRequest& request);

}  // namespace bn
