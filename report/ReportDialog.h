#pragma once
// The REPORT SCREEN dialog, the handler of the Report command: a starting
// date and either a number of days or an ending date, then a run on the
// screen or on the printer; after each run the dialog again, empty, until
// the user leaves with Exit or Esc.

#include "platform/ui/Context.h"

namespace bn {

void RunReportDialog(Context& context);

}  // namespace bn
