#pragma once
// The report on the screen: each day under its heading, twelve entries to a
// page, a key press between pages and after every day.

#include "platform/ui/Console.h"
#include "due/DueScanOutput.h"
#include "report/ReportPage.h"

namespace bn {

class ScreenReport final : public DueScanOutput {
 public:
  // The run's frame must already stand on the screen.
  explicit ScreenReport(Console& console) : page_(console) {}

  void BeginDay(const ReportDay& day) override;
  // Before a further line of OUTFILE is looked at, a full page is paged on,
  // whether or not that line turns out to be due; only the first notice of
  // a run can find the page full (DueScanOutput.h).
  void BeforeLines(std::size_t firstLine, std::size_t count) override;
  void Due(const DueEntry& entry) override;
  void EndDay(const ReportDay& day, bool anyDue) override;

 private:
  ReportPage page_;
};

}  // namespace bn
