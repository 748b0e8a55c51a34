#pragma once
// Giving a new file everything of an old one but its content, so that a file
// replaced by a rename keeps who may do what with it.

#include <sys/stat.h>

#include "platform/os/FileOps.h"

namespace bn {

// Makes the new file the old one's in all but content: owner and group,
// permission bits, extended attributes. False when that cannot be done, as
// for a user who may not give a file away or set a group-ID bit.
bool KeepOwnership(FileOps& ops, int original, const struct stat& old, int made);

}  // namespace bn
