#pragma once
// The print commands: after the user confirms at a prompt, the reminders of
// one class (or of all, under A) on the printer, a header block and one line
// per entry in ascending order. OUTFILE is only read.

#include "platform/ui/Context.h"

namespace bn {

// `selection`: X, O, Y, M, K, D or A.
void PrintListing(Context& context, char selection);

}  // namespace bn
