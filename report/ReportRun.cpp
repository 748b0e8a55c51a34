#include "report/ReportRun.h"

#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/os/Fatal.h"
#include "platform/os/PrinterPort.h"
#include "due/DuePeriodScan.h"
#include "report/PrinterReport.h"
#include "report/ReportPage.h"
#include "report/ScreenReport.h"
#include "store/ReminderFile.h"

namespace bn {
namespace {

constexpr std::string_view kReadingOutfile = "reading OUTFILE";

// The file read once for the whole period, keeping the lines due in it.
DuePeriodScan ScanOfOutfile(const Context& context, const ReportRequest& request) {
  FileError error;
  std::optional<DuePeriodScan> scan = DuePeriodScan::TryReadForPeriod(
      context.File(kReminderFileName), request.startDateText, request.dayCount, error);
  if (!scan) FatalIoError(error.code != 0 ? error.code : ioerr::kDiskReadError, kReadingOutfile);
  return std::move(*scan);
}

void RunReportOfScan(Context& context, const ReportRequest& request) {
  const DuePeriodScan scan = ScanOfOutfile(context, request);
  const std::string endDateText = ReportEndDateText(request);
  ReportPage(context.console).DrawFrame(request.startDateText, endDateText);
  if (request.destination == ReportDestination::kScreen) {
    ScreenReport output(context.console);
    scan.Run(request.startDateText, request.dayCount, output);
  } else {
    const PrinterJob job(context.printer);
    PrinterReport output(context.console, context.printer, scan.SlotCount());
    output.WriteHeader(request.startDateText, endDateText);
    scan.Run(request.startDateText, request.dayCount, output);
    output.Finish();
  }
  context.console.GetScreen().CursorOn();
}

[[noreturn]] void OutOfMemoryInRun() {
  FatalIoError(ioerr::kDiskReadError, kReadingOutfile);
}

// While it lives, memory that runs out ends the program where the allocation
// failed: nothing is unwound, so no printout half made is sent on the way.
class OutOfMemoryEndsRun {
 public:
  OutOfMemoryEndsRun() : previous_(std::set_new_handler(OutOfMemoryInRun)) {}
  ~OutOfMemoryEndsRun() { std::set_new_handler(previous_); }
  OutOfMemoryEndsRun(const OutOfMemoryEndsRun&) = delete;
  OutOfMemoryEndsRun& operator=(const OutOfMemoryEndsRun&) = delete;

 private:
  std::new_handler previous_;
};

}  // namespace

void RunReport(Context& context, const ReportRequest& request) {
  // The lines kept for the period, and the printed report's texts, are what
  // can outgrow memory: that is a file too large for it, the runtime error
  // of a failed read.
  const OutOfMemoryEndsRun outOfMemory;
  try {
    RunReportOfScan(context, request);
  } catch (const std::length_error&) {
    OutOfMemoryInRun();
  }
}

}  // namespace bn
