#include "platform/os/Files.h"

#include <sys/stat.h>

namespace bn {

bool FileExists(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace bn
