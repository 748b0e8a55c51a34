#include "report/DueReportWriter.h"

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
  lead_.clear();
  AppendPrintedEntryLead(lead_, entry);
  out_.Write(lead_);
  out_.Write(entry.text);
  out_.Put('\n');
}

void DueReportWriter::WriteLine(std::string_view line) {
  out_.Write(line);
  out_.Put('\n');
}

}  // namespace bn
