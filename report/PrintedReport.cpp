#include "report/PrintedReport.h"

#include "platform/date/DateServices.h"
#include "store/TimeConversions.h"

namespace bn {
namespace {

constexpr std::string_view kTitleLine = "               BELLNOTES 3.0";
constexpr std::string_view kEqualsRule = "                  =============================";
constexpr std::string_view kPeriodIndent = "                     ";
constexpr std::string_view kPeriodSeparator = " - ";

constexpr std::string_view kHyphenRule = "     -------------------------------";
constexpr std::string_view kHeadingIndent = "       ";

constexpr std::string_view kTimeLead = "AT: ";
constexpr std::string_view kMorningTail = " A.M. > ";
constexpr std::string_view kAfternoonTail = " P.M. > ";
constexpr std::string_view kUntimedLead = "               > ";

}  // namespace

std::vector<std::string> PrintedReportHeader(std::string_view startDateText,
                                             std::string_view endDateText) {
  std::string period(kPeriodIndent);
  period.append(startDateText).append(kPeriodSeparator).append(endDateText);
  return {"", std::string(kTitleLine), std::string(kEqualsRule), std::move(period),
          std::string(kEqualsRule), ""};
}

std::vector<std::string> PrintedDayHeading(const ReportDay& day) {
  return {"", std::string(kHyphenRule),
          std::string(kHeadingIndent) + LongDateText(day.julian, true, true),
          std::string(kHyphenRule)};
}

void AppendPrintedEntryLead(std::string& line, const DueEntry& entry) {
  if (!DueEntryShowsTime(entry)) {
    line.append(kUntimedLead);
    return;
  }
  const TwelveHourTime time = To12HourTime(entry.timeOfDay);
  line.append(kTimeLead).append(time.text).append(time.pm ? kAfternoonTail : kMorningTail);
}

std::string PrintedEntryLine(const DueEntry& entry) {
  std::string line;
  AppendPrintedEntryLead(line, entry);
  line.append(entry.text);
  return line;
}

}  // namespace bn
