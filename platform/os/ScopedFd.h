#pragma once
// A descriptor that is closed on every way out of a scope that unwinds (an
// exception, an early return); the fatal path exits without unwinding, and
// the system closes it then.

#include <cerrno>

#include "platform/os/FileOps.h"

namespace bn {

class ScopedFd {
 public:
  ScopedFd(FileOps& ops, int fd) : ops_(ops), fd_(fd) {}
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  // Keeps errno, so that the failure that led out is the one reported.
  ~ScopedFd() {
    if (fd_ < 0) return;
    const int err = errno;
    ops_.Close(fd_);
    errno = err;
  }
  int Get() const { return fd_; }
  // The caller closes it from now on.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    return ops_.Close(fd);
  }

 private:
  FileOps& ops_;
  int fd_;
};

}  // namespace bn
