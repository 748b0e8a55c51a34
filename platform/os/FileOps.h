#pragma once
// The system calls that change files, behind one small interface so that a
// test can make any single step fail (a full disk, a refused rename) and see
// that nothing already stored is lost. The base class makes the real calls;
// a test derives from it and overrides the step it wants to break.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace bn {

class FileOps {
 public:
  virtual ~FileOps() = default;
  // Each returns what the system call returns and leaves errno set on failure.
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Read(int fd, void* buffer, std::size_t size);
  virtual ssize_t Pread(int fd, void* buffer, std::size_t size, off_t offset);
  virtual ssize_t Write(int fd, const void* data, std::size_t size);
  virtual off_t Lseek(int fd, off_t offset, int whence);
  virtual int Close(int fd);
  virtual int Fsync(int fd);
  virtual int Ftruncate(int fd, off_t size);
  virtual int Fchmod(int fd, mode_t mode);
  virtual int Fchown(int fd, uid_t owner, gid_t group);
  virtual int Fstat(int fd, struct stat* info);
  virtual int Stat(const char* path, struct stat* info);
  virtual int Lstat(const char* path, struct stat* info);
  virtual int Flock(int fd, int operation);
  virtual int Rename(const char* from, const char* to);
  // Fails with EEXIST when `to` exists; EINVAL or ENOSYS where the file
  // system or kernel cannot do it.
  virtual int RenameNoReplace(const char* from, const char* to);
  virtual int Link(const char* from, const char* to);
  virtual int Unlink(const char* path);
  // Extended attributes (ACLs among them) of an open file.
  virtual ssize_t Flistxattr(int fd, char* names, std::size_t size);
  virtual ssize_t Fgetxattr(int fd, const char* name, void* value, std::size_t size);
  virtual int Fsetxattr(int fd, const char* name, const void* value, std::size_t size);
  virtual int Fremovexattr(int fd, const char* name);
};

// The real calls; what the program uses.
FileOps& SystemFileOps();

}  // namespace bn
