#include "report/ReportRequest.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace bn {

std::optional<ReportRequest> MakeReportRequest(JulianDay start, long numberOfDays, JulianDay end,
                                               ReportDestination destination) {
  if (end < start && start == kJulian01011980) return std::nullopt;
  // Counted wide: the span between two four-digit years runs to millions of
  // days, far past 16 bits, and must not wrap into a short or negative period.
  std::int64_t days = numberOfDays != 0 ? numberOfDays : static_cast<std::int64_t>(end) - start + 1;
  const std::int64_t lastDay = DateToJulian(12, 31, 9999);
  days = std::clamp<std::int64_t>(days, std::numeric_limits<std::int32_t>::min(),
                                  std::min(lastDay - start + 1, std::int64_t{INT32_MAX}));
  return ReportRequest{JulianToDateText(start, kForm1), static_cast<std::int32_t>(days),
                       destination};
}

std::string ReportEndDateText(const ReportRequest& request) {
  return AddDaysToDateText(request.startDateText, kForm1, request.dayCount - 1);
}

}  // namespace bn
