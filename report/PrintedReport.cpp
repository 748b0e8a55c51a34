/*
 * Builds the text of the printed report as strings and holds no state, so the caller decides when
 * a line goes out. The header and the day heading come back as vectors to be printed in element
 * order. For entry lines FormatPrintedEntryLead does the work in a caller's buffer, and the two
 * string versions are thin layers over it.
 */
#include "report/PrintedReport.h"

#include <cstring>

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
// The size check in FormatPrintedEntryLead measures only this tail, so the P.M. tail must stay no
// longer than these 8 characters.
constexpr std::string_view kMorningTail = " A.M. > ";
constexpr std::string_view kAfternoonTail = " P.M. > ";
constexpr std::string_view kUntimedLead = "               > ";

}  // namespace

std::vector<std::string> PrintedReportHeader(std::string_view startDateText,
                                             std::string_view endDateText) {
  std::string period(kPeriodIndent);
  period.append(startDateText).append(kPeriodSeparator).append(endDateText);
  return {"",
          std::string(kTitleLine),
          std::string(kEqualsRule),
          std::move(period),
          std::string(kEqualsRule),
          ""};
}

std::vector<std::string> PrintedDayHeading(const ReportDay& day) {
  return {"", std::string(kHyphenRule),
          std::string(kHeadingIndent) + LongDateText(day.julian, true, true),
          std::string(kHyphenRule)};
}

std::size_t FormatPrintedEntryLead(const DueEntry& entry, char* out) {
  // Callers size their buffers by the literal 17: 4 for "AT: ", 5 for a time such as 12:30, 8 for
  // the tail. A longer piece stops the build here instead of writing past a buffer.
  static_assert(kPrintedEntryLeadMax ==
                kTimeLead.size() + kTwelveHourTextMax + kMorningTail.size());
  static_assert(kUntimedLead.size() <= kPrintedEntryLeadMax);
  if (!DueEntryShowsTime(entry)) {
    std::memcpy(out, kUntimedLead.data(), kUntimedLead.size());
    return kUntimedLead.size();
  }
  std::size_t n = kTimeLead.size();
  std::memcpy(out, kTimeLead.data(), n);
  bool pm = false;
  n += Format12HourTime(entry.timeOfDay, out + n, pm);
  const std::string_view tail = pm ? kAfternoonTail : kMorningTail;
  // No terminating zero is written, so the returned length alone marks the end: 9:05 gives 4 + 4 +
  // 8 = 16.
  std::memcpy(out + n, tail.data(), tail.size());
  return n + tail.size();
}

void AppendPrintedEntryLead(std::string& line, const DueEntry& entry) {
  char lead[kPrintedEntryLeadMax];
  line.append(lead, FormatPrintedEntryLead(entry, lead));
}

std::string PrintedEntryLine(const DueEntry& entry) {
  std::string line;
  AppendPrintedEntryLead(line, entry);
  line.append(entry.text);
  return line;
}

}  // namespace bn
