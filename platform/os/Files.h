#pragma once
// Small file-system questions the program asks.

#include <filesystem>

namespace bn {

// Whether a directory entry of that name exists, whatever it is: a file of
// any permissions, a directory, or a link (even one that leads nowhere).
bool FileExists(const std::filesystem::path& path);

}  // namespace bn
