#pragma once
// Shared by the fuzz targets: what a target checks, and a file that holds the
// input for code that reads files.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bn::fuzz {

// A failed condition is named on standard error and ends the run, so that
// libFuzzer keeps the input that broke it.
inline void Check(bool ok, const char* condition) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", condition);
  std::abort();
}

}  // namespace bn::fuzz

#define FUZZ_CHECK(condition) ::bn::fuzz::Check((condition), #condition)

namespace bn::fuzz {

// A regular file in memory, opened by its path like any other; one per
// target, rewritten for each input.
class MemoryFile {
 public:
  MemoryFile() : fd_(memfd_create("fuzz-input", 0)), path_("/proc/self/fd/" + std::to_string(fd_)) {
    FUZZ_CHECK(fd_ >= 0);
  }
  const std::string& Hold(const std::uint8_t* data, std::size_t size) {
    FUZZ_CHECK(ftruncate(fd_, 0) == 0);
    FUZZ_CHECK(pwrite(fd_, data, size, 0) == static_cast<ssize_t>(size));
    return path_;
  }

 private:
  int fd_;
  std::string path_;
};

}  // namespace bn::fuzz
