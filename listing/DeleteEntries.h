#pragma once
// The delete command: the reminders of one class (or of all, under A) in a
// tagging list window; F10 removes the tagged ones from OUTFILE, Esc leaves
// without deleting. Each tagged row removes the very line it was built
// from, and the rewrite works on the file as it is at that moment, so lines
// another copy of the program appended meanwhile stay.

#include "platform/os/FileOps.h"
#include "platform/ui/Context.h"

namespace bn {

// `selection`: X, O, Y, M, K, D or A.
void DeleteEntries(Context& context, char selection);
// The same with the file-system calls of the rewrite given, so that a test
// can make one of them fail.
void DeleteEntries(Context& context, char selection, FileOps& ops);

}  // namespace bn
