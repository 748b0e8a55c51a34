#pragma once
// File-system calls that a signal may interrupt before they have done
// anything: each is made again until it does its work or fails for a real
// reason, so that a signal handled meanwhile (a resized terminal, a child
// that ended) never turns into a runtime error.

#include "platform/os/FileOps.h"

namespace bn {

class RetryingFileOps : public FileOps {
 public:
  explicit RetryingFileOps(FileOps& calls) : calls_(calls) {}

  int Open(const char* path, int flags, mode_t mode) override;
  ssize_t Read(int fd, void* buffer, std::size_t size) override;
  ssize_t Pread(int fd, void* buffer, std::size_t size, off_t offset) override;
  ssize_t Write(int fd, const void* data, std::size_t size) override;
  off_t Lseek(int fd, off_t offset, int whence) override;
  // An interrupted close has released the descriptor all the same on Linux;
  // closing it again could close a file opened meanwhile. It counts as done.
  int Close(int fd) override;
  int Fsync(int fd) override;
  int Ftruncate(int fd, off_t size) override;
  int Fchmod(int fd, mode_t mode) override;
  int Fchown(int fd, uid_t owner, gid_t group) override;
  int Fstat(int fd, struct stat* info) override;
  int Stat(const char* path, struct stat* info) override;
  int Lstat(const char* path, struct stat* info) override;
  int Flock(int fd, int operation) override;
  int Rename(const char* from, const char* to) override;
  int RenameNoReplace(const char* from, const char* to) override;
  int Link(const char* from, const char* to) override;
  int Unlink(const char* path) override;
  ssize_t Flistxattr(int fd, char* names, std::size_t size) override;
  ssize_t Fgetxattr(int fd, const char* name, void* value, std::size_t size) override;
  int Fsetxattr(int fd, const char* name, const void* value, std::size_t size) override;
  int Fremovexattr(int fd, const char* name) override;

 private:
  FileOps& calls_;
};

}  // namespace bn
