#pragma once
// One report run: OUTFILE read once, then every day of the period on the
// screen (paged by key presses) or on the printer (without pauses).

#include "platform/ui/Context.h"
#include "report/ReportRequest.h"

namespace bn {

// Returns when the last day is done. OUTFILE is only read; a failure to read
// it, or to write to the printer, ends the program with the runtime error.
void RunReport(Context& context, const ReportRequest& request);

}  // namespace bn
