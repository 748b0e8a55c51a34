/*
 * Forwards each operation straight to the matching Linux call, with no state, retry or loop, so
 * EINTR and short counts reach the caller as they are.
 */
#include "platform/os/FileOps.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>

namespace bn {

// `mode` counts only when `flags` can create a file, and the umask is then taken from it.
int FileOps::Open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
ssize_t FileOps::Read(int fd, void* buffer, std::size_t size) {
  return ::read(fd, buffer, size);
}
ssize_t FileOps::Pread(int fd, void* buffer, std::size_t size, off_t offset) {
  return ::pread(fd, buffer, size, offset);
}
// May take fewer bytes than `size`; the caller must go on from the returned count.
ssize_t FileOps::Write(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}
off_t FileOps::Lseek(int fd, off_t offset, int whence) {
  return ::lseek(fd, offset, whence);
}
// Linux frees the descriptor even when this fails with EINTR, so a retry could close another
// file's.
int FileOps::Close(int fd) {
  return ::close(fd);
}
int FileOps::Fsync(int fd) {
  return ::fsync(fd);
}
int FileOps::Ftruncate(int fd, off_t size) {
  return ::ftruncate(fd, size);
}
int FileOps::Fchmod(int fd, mode_t mode) {
  return ::fchmod(fd, mode);
}
int FileOps::Fchown(int fd, uid_t owner, gid_t group) {
  return ::fchown(fd, owner, group);
}
int FileOps::Fstat(int fd, struct stat* info) {
  return ::fstat(fd, info);
}
int FileOps::Stat(const char* path, struct stat* info) {
  return ::stat(path, info);
}
int FileOps::Lstat(const char* path, struct stat* info) {
  return ::lstat(path, info);
}
int FileOps::Flock(int fd, int operation) {
  return ::flock(fd, operation);
}
int FileOps::Rename(const char* from, const char* to) {
  return ::rename(from, to);
}
// The kernel tests for `to` and renames in one step, leaving no gap for another process to create
// it.
int FileOps::RenameNoReplace(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}
int FileOps::Link(const char* from, const char* to) {
  return ::link(from, to);
}
int FileOps::Unlink(const char* path) {
  return ::unlink(path);
}
ssize_t FileOps::Flistxattr(int fd, char* names, std::size_t size) {
  return ::flistxattr(fd, names, size);
}
ssize_t FileOps::Fgetxattr(int fd, const char* name, void* value, std::size_t size) {
  return ::fgetxattr(fd, name, value, size);
}
// Flags of 0 create the attribute or replace it, so CopyAttributes need not remove one `made`
// already has.
int FileOps::Fsetxattr(int fd, const char* name, const void* value, std::size_t size) {
  return ::fsetxattr(fd, name, value, size, 0);
}
int FileOps::Fremovexattr(int fd, const char* name) {
  return ::fremovexattr(fd, name);
}

// Built on the first call and shared by every caller.
FileOps& SystemFileOps() {
  static FileOps ops;
  return ops;
}

}  // namespace bn
