#include "report/DueReportWriter.h"

#include <cstring>

#include "report/PrintedReport.h"

namespace bn {

void DueReportWriter::WriteHeader(std::string_view startDateText, std::string_view endDateText) {
  for (const std::string& line : PrintedReportHeader(startDateText, endDateText)) WriteLine(line);
}

void DueReportWriter::BeginDay(const ReportDay& day) {
  day_ = day;
  dueCount_ = 0;
}

void DueReportWriter::Due(const DueEntry& entry) {
  if (++dueCount_ == 1) {
    for (const std::string& line : PrintedDayHeading(day_)) WriteLine(line);
  }
  // Straight into the output buffer: this runs for every line of a report
  // that may run to millions of lines.
  const std::string_view text = entry.text;
  if (char* at = out_.Reserve(kPrintedEntryLeadMax + text.size() + 1)) {
    std::size_t n = FormatPrintedEntryLead(entry, at);
    if (!text.empty()) std::memcpy(at + n, text.data(), text.size());
    n += text.size();
    at[n++] = '\n';
    out_.Commit(n);
    return;
  }
  char lead[kPrintedEntryLeadMax];
  out_.Write({lead, FormatPrintedEntryLead(entry, lead)});
  out_.Write(text);
  out_.Put('\n');
}

void DueReportWriter::WriteLine(std::string_view line) {
  out_.Write(line);
  out_.Put('\n');
}

}  // namespace bn
