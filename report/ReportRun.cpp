#include "report/ReportRun.h"

#include <string>
#include <utility>

#include "platform/os/Fatal.h"
#include "platform/os/PrinterPort.h"
#include "report/DuePeriodScan.h"
#include "report/PrinterReport.h"
#include "report/ReportPage.h"
#include "report/ScreenReport.h"
#include "store/ReminderFile.h"

namespace bn {
namespace {

constexpr std::string_view kReadingOutfile = "reading OUTFILE";

// The whole file, once for the whole period.
DuePeriodScan ScanOfOutfile(const Context& context) {
  std::string bytes;
  FileError error;
  if (!TryReadFileBytes(context.File(kReminderFileName), bytes, error)) {
    FatalIoError(error.code != 0 ? error.code : ioerr::kDiskReadError, kReadingOutfile);
  }
  return DuePeriodScan(std::move(bytes));
}

}  // namespace

void RunReport(Context& context, const ReportRequest& request) {
  const DuePeriodScan scan = ScanOfOutfile(context);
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
