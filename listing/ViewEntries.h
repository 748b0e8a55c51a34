#pragma once
// The view command: every reminder of one class (or of all, under A) as a
// readable row of date, time and text, sorted, in a read-only list window.
// OUTFILE is only read.

#include "platform/ui/Context.h"

namespace bn {

// `selection`: X, O, Y, M, K, D or A.
void ViewEntries(Context& context, char selection);

}  // namespace bn
