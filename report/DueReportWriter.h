#pragma once
// The printed due report as plain text: the lines of PrintedReport.h, each
// ended by a line feed, with no printer codes; what bellnotes-due prints.

#include <cstddef>
#include <string>
#include <string_view>

#include "report/BufferedWriter.h"
#include "report/DueScanOutput.h"
#include "report/ReportDay.h"

namespace bn {

class DueReportWriter final : public DueScanOutput {
 public:
  explicit DueReportWriter(BufferedWriter& out) : out_(out) {}

  // The header block, once, before the scan runs.
  void WriteHeader(std::string_view startDateText, std::string_view endDateText);

  void BeginDay(const ReportDay& day) override;
  void Due(const DueEntry& entry) override;

 private:
  void WriteLine(std::string_view line);

  BufferedWriter& out_;
  ReportDay day_;
  std::size_t dueCount_ = 0;
};

}  // namespace bn
