#include "report/ReportRun.h"

#include <optional>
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

}  // namespace

void RunReport(Context& context, const ReportRequest& request) {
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

}  // namespace bn
