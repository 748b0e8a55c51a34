#include "platform/os/Files.h"

#include <sys/stat.h>

namespace bn {

bool FileExists(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::filesystem::path InstalledDataDirectory() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.empty()) return {};
  return (program.parent_path() / BELLNOTES_DATA_FROM_BIN).lexically_normal();
}

}  // namespace bn
