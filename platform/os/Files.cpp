/*
 * Answers questions about paths and memory, and opens files for callers that read or write them.
 * OpenRegularFile makes its calls through the FileOps it is handed, while the other functions ask
 * the system directly. FitsInMemory rests on ReadableFileLimit, which works its limit out afresh
 * on each call.
 */
#include "platform/os/Files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/os/Fatal.h"
#include "platform/os/ScopedFd.h"

namespace bn {

bool FileExists(const std::filesystem::path& path) {
  struct stat info {};
  // Any failure of lstat counts as absence, so an entry in a directory that may not be searched
  // also gives false.
  return ::lstat(path.c_str(), &info) == 0;
}

std::filesystem::path DirectoryOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

std::filesystem::path InstalledDataDirectory() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.empty()) return {};
  return (program.parent_path() / BELLNOTES_DATA_FROM_BIN).lexically_normal();
}

int OpenRegularFile(FileOps& ops, const std::filesystem::path& path, int flags, bool writing,
                    FileError& error) {
  const auto failed = [&](int err) {
    error.code = DosErrorCode(err, writing);
    error.reason = std::strerror(err);
    return -1;
  };
  ScopedFd fd(ops, ops.Open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0));
  if (fd.Get() < 0) return failed(errno);
  struct stat info;
  if (ops.Fstat(fd.Get(), &info) != 0) return failed(errno);
  if (!S_ISREG(info.st_mode)) {
    // A directory opens without error for reading, so it gets here the error that opening it for
    // writing would have given.
    if (S_ISDIR(info.st_mode)) return failed(EISDIR);
    error.code = ioerr::kAccessDenied;
    error.reason = kNotRegularFile;
    return -1;
  }
  return fd.Release();
}

std::uintmax_t ReadableFileLimit() {
  std::uintmax_t memory = std::numeric_limits<std::size_t>::max();
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) {
    memory = std::min<std::uintmax_t>(
        memory, static_cast<std::uintmax_t>(pages) * static_cast<std::uintmax_t>(pageSize));
  }
  for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    struct rlimit limit;
    if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
      memory = std::min<std::uintmax_t>(memory, limit.rlim_cur);
    }
  }
  // With 8 GiB of memory and an address-space limit of 2 GiB, the smaller counts and the result is
  // 512 MiB.
  return memory / 4;
}

bool FitsInMemory(std::uintmax_t bytes, std::uintmax_t lines, std::size_t bytesPerLine) {
  const std::uintmax_t limit = ReadableFileLimit();
  // The size is checked before the subtraction, which would otherwise wrap around. With a limit of
  // 1000, 400 bytes in 10 lines at 50 each fit, as 500 is within the remaining 600.
  return lines <= kMostLinesHeld && bytes <= limit && lines * bytesPerLine <= limit - bytes;
}

}  // namespace bn
