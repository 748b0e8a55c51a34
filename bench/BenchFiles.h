#pragma once
// Files the benchmarks read and write: a whole file read as the program
// reads it, and an output that goes nowhere. A failure ends the benchmark,
// which would otherwise time nothing.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "store/ReminderFile.h"

namespace bn {

inline std::string ReadWhole(const std::filesystem::path& file) {
  std::string bytes;
  FileError error;
  if (!TryReadFileBytes(file, bytes, error)) std::abort();
  return bytes;
}

// /dev/null, open for writing while it lives.
struct NullSink {
  NullSink() : fd(open("/dev/null", O_WRONLY)) {
    if (fd < 0) std::abort();
  }
  ~NullSink() { close(fd); }
  NullSink(const NullSink&) = delete;
  NullSink& operator=(const NullSink&) = delete;
  int fd;
};

}  // namespace bn
