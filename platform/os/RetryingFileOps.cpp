/*
 * Passes file calls on to another FileOps and hides interruptions by signals from the caller.
 * Every method but Close runs its call through Retried, which repeats it while it fails with EINTR
 * and hands back any other result with errno as the call left it. The wrapped object is held by
 * reference, so it must outlive this one.
 */
#include "platform/os/RetryingFileOps.h"

#include <cerrno>

namespace bn {
namespace {

// Relies on the convention that a negative result means failure with the reason in errno. Since
// errno is looked at only after a failure, a stale EINTR cannot cause a repeat after a success.
template <typename Call>
auto Retried(Call call) {
  // Taking the call's own type keeps an off_t or ssize_t from being narrowed to int.
  decltype(call()) result;
  do result = call();
  while (result < 0 && errno == EINTR);
  return result;
}

}  // namespace

int RetryingFileOps::Open(const char* path, int flags, mode_t mode) {
  return Retried([&] { return calls_.Open(path, flags, mode); });
}
ssize_t RetryingFileOps::Read(int fd, void* buffer, std::size_t size) {
  return Retried([&] { return calls_.Read(fd, buffer, size); });
}
ssize_t RetryingFileOps::Pread(int fd, void* buffer, std::size_t size, off_t offset) {
  return Retried([&] { return calls_.Pread(fd, buffer, size, offset); });
}
ssize_t RetryingFileOps::Write(int fd, const void* data, std::size_t size) {
  // A short count is a success and is returned as it is, so writing the rest is left to the
  // caller.
  return Retried([&] { return calls_.Write(fd, data, size); });
}
off_t RetryingFileOps::Lseek(int fd, off_t offset, int whence) {
  return Retried([&] { return calls_.Lseek(fd, offset, whence); });
}
int RetryingFileOps::Close(int fd) {
  // Errors other than EINTR are still reported, since a close can be the first to tell of a failed
  // write.
  if (calls_.Close(fd) == 0 || errno == EINTR) return 0;
  return -1;
}
int RetryingFileOps::Fsync(int fd) {
  return Retried([&] { return calls_.Fsync(fd); });
}
int RetryingFileOps::Ftruncate(int fd, off_t size) {
  return Retried([&] { return calls_.Ftruncate(fd, size); });
}
int RetryingFileOps::Fchmod(int fd, mode_t mode) {
  return Retried([&] { return calls_.Fchmod(fd, mode); });
}
int RetryingFileOps::Fchown(int fd, uid_t owner, gid_t group) {
  return Retried([&] { return calls_.Fchown(fd, owner, group); });
}
int RetryingFileOps::Fstat(int fd, struct stat* info) {
  return Retried([&] { return calls_.Fstat(fd, info); });
}
int RetryingFileOps::Stat(const char* path, struct stat* info) {
  return Retried([&] { return calls_.Stat(path, info); });
}
int RetryingFileOps::Lstat(const char* path, struct stat* info) {
  return Retried([&] { return calls_.Lstat(path, info); });
}
int RetryingFileOps::Flock(int fd, int operation) {
  // A lock asked for with LOCK_NB and held elsewhere fails with EWOULDBLOCK, which is returned at
  // once; only an interrupted wait starts over.
  return Retried([&] { return calls_.Flock(fd, operation); });
}
int RetryingFileOps::Rename(const char* from, const char* to) {
  return Retried([&] { return calls_.Rename(from, to); });
}
int RetryingFileOps::RenameNoReplace(const char* from, const char* to) {
  return Retried([&] { return calls_.RenameNoReplace(from, to); });
}
int RetryingFileOps::Link(const char* from, const char* to) {
  return Retried([&] { return calls_.Link(from, to); });
}
int RetryingFileOps::Unlink(const char* path) {
  return Retried([&] { return calls_.Unlink(path); });
}
ssize_t RetryingFileOps::Flistxattr(int fd, char* names, std::size_t size) {
  return Retried([&] { return calls_.Flistxattr(fd, names, size); });
}
ssize_t RetryingFileOps::Fgetxattr(int fd, const char* name, void* value, std::size_t size) {
  return Retried([&] { return calls_.Fgetxattr(fd, name, value, size); });
}
int RetryingFileOps::Fsetxattr(int fd, const char* name, const void* value, std::size_t size) {
  return Retried([&] { return calls_.Fsetxattr(fd, name, value, size); });
}
int RetryingFileOps::Fremovexattr(int fd, const char* name) {
  return Retried([&] { return calls_.Fremovexattr(fd, name); });
}

}  // namespace bn
