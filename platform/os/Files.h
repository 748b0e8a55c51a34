#pragma once
// Small file-system questions the program asks.

#include <filesystem>

namespace bn {

// Whether a directory entry of that name exists, whatever it is: a file of
// any permissions, a directory, or a link (even one that leads nowhere).
bool FileExists(const std::filesystem::path& path);

// Where the files installed with the program are: the data directory that
// the install puts beside the program's own (for PREFIX/bin/bellnotes,
// PREFIX/share/bellnotes), found from the running executable so that any
// install prefix works. Empty when the executable cannot be found.
std::filesystem::path InstalledDataDirectory();

}  // namespace bn
