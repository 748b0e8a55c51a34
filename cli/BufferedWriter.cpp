/*
 * Drain and WriteSlow both send bytes through WriteAll, and WriteSlow empties the buffer before
 * taking new bytes, so output keeps its order whether copied or written directly.
 */
#include "cli/BufferedWriter.h"

#include <unistd.h>

#include <cerrno>

namespace bn {

// A capacity of 0 becomes 1, because Put stores its byte right after draining and needs room for
// it.
BufferedWriter::BufferedWriter(int fd, std::size_t capacity)
    : fd_(fd), capacity_(capacity == 0 ? 1 : capacity), buffer_(new char[capacity_]) {}

bool BufferedWriter::Flush() {
  Drain();
  return error_ == 0;
}

void BufferedWriter::WriteSlow(std::string_view bytes) {
  Drain();
  if (bytes.size() >= capacity_) {
    WriteAll(bytes.data(), bytes.size());
  } else {
    std::memcpy(buffer_.get(), bytes.data(), bytes.size());
    used_ = bytes.size();
  }
}

void BufferedWriter::Drain() {
  WriteAll(buffer_.get(), used_);
  used_ = 0;
}

void BufferedWriter::WriteAll(const char* data, std::size_t size) {
  while (size > 0 && error_ == 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      // An interrupted write is retried with the same bytes; another errno ends the loop through
      // its condition.
      if (errno != EINTR) error_ = errno;
      continue;
    }
    if (written == 0) {
      error_ = EIO;  // no progress and no reason: treat as a failed write
      continue;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

}  // namespace bn
