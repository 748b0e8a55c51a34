#pragma once
// Shared by the reminder-file tests: a fresh directory per test, whole-file
// reads and writes, file-system calls that fail on demand, and a way to lose
// root's right to ignore file permissions.

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/TestFiles.h"
#include "platform/os/FileOps.h"

namespace bn::testing {

namespace fs = std::filesystem;

// The names in `dir`, so that a test can see no temporary file was left.
inline std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Drops the capabilities that let root write read-only files and enter
// read-only directories; call it only in a child process (EXPECT_EXIT).
inline bool DropFileCapabilities() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
    data[cap / 32].effective &= ~(1u << (cap % 32));
    data[cap / 32].permitted &= ~(1u << (cap % 32));
  }
  return syscall(SYS_capset, &header, data) == 0;
}

// Every test gets its own empty directory, holding the file under test.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "bellnotes-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    outfile = dir / "OUTFILE";
  }
  void TearDown() override {
    // A test may have made the directory read-only.
    std::error_code ignored;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir, ignored);
  }
  fs::path dir;
  fs::path outfile;
};

// The real calls, except that chosen calls fail: the `nth` call (from 1) of
// an operation fails with `err`. A failing Write may first write part of its
// bytes; a failing Close still releases the descriptor, as the system does.
// Every call is recorded in `trace`, so that a test can fail each in turn.
class FailingFileOps : public FileOps {
 public:
  enum class Op {
    kOpen,
    kRead,
    kPread,
    kWrite,
    kLseek,
    kClose,
    kFsync,
    kFtruncate,
    kFchmod,
    kFchown,
    kFstat,
    kStat,
    kLstat,
    kFlock,
    kRename,
    kRenameNoReplace,
    kLink,
    kUnlink,
    kFlistxattr,
    kFgetxattr,
    kFsetxattr,
    kFremovexattr,
  };
  static const char* Name(Op op) {
    static const char* const kNames[] = {
        "open",       "read",      "pread",     "write",       "lseek", "close",
        "fsync",      "ftruncate", "fchmod",    "fchown",      "fstat", "stat",
        "lstat",      "flock",     "rename",    "renameat2",   "link",  "unlink",
        "flistxattr", "fgetxattr", "fsetxattr", "fremovexattr"};
    return kNames[static_cast<int>(op)];
  }

  FailingFileOps() = default;
  FailingFileOps(Op op, int nth, int err) { AlsoFail(op, nth, err); }
  // A second fault, as when the undo of a failed step fails too.
  void AlsoFail(Op op, int nth, int err) { failures_.push_back({op, nth, err}); }
  std::size_t partialWrite = 0;  // bytes a failing Write writes before it fails
  // As on a file system or kernel without RENAME_NOREPLACE.
  bool renameNoReplaceUnsupported = false;
  std::vector<Op> trace;
  // Run before every call, as a test's way to end the process at one step.
  std::function<void()> beforeEachCall;

  int Open(const char* path, int flags, mode_t mode) override {
    return Fails(Op::kOpen) ? -1 : FileOps::Open(path, flags, mode);
  }
  ssize_t Read(int fd, void* buffer, std::size_t size) override {
    return Fails(Op::kRead) ? -1 : FileOps::Read(fd, buffer, size);
  }
  ssize_t Pread(int fd, void* buffer, std::size_t size, off_t offset) override {
    return Fails(Op::kPread) ? -1 : FileOps::Pread(fd, buffer, size, offset);
  }
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    if (!Fails(Op::kWrite)) return FileOps::Write(fd, data, size);
    if (partialWrite == 0) return -1;
    return FileOps::Write(fd, data, partialWrite < size ? partialWrite : size);
  }
  off_t Lseek(int fd, off_t offset, int whence) override {
    return Fails(Op::kLseek) ? -1 : FileOps::Lseek(fd, offset, whence);
  }
  int Close(int fd) override {
    if (!Fails(Op::kClose)) return FileOps::Close(fd);
    const int err = errno;
    FileOps::Close(fd);
    errno = err;
    return -1;
  }
  int Fsync(int fd) override { return Fails(Op::kFsync) ? -1 : FileOps::Fsync(fd); }
  int Ftruncate(int fd, off_t size) override {
    return Fails(Op::kFtruncate) ? -1 : FileOps::Ftruncate(fd, size);
  }
  int Fchmod(int fd, mode_t mode) override {
    return Fails(Op::kFchmod) ? -1 : FileOps::Fchmod(fd, mode);
  }
  int Fchown(int fd, uid_t owner, gid_t group) override {
    return Fails(Op::kFchown) ? -1 : FileOps::Fchown(fd, owner, group);
  }
  int Fstat(int fd, struct stat* info) override {
    return Fails(Op::kFstat) ? -1 : FileOps::Fstat(fd, info);
  }
  int Stat(const char* path, struct stat* info) override {
    return Fails(Op::kStat) ? -1 : FileOps::Stat(path, info);
  }
  int Lstat(const char* path, struct stat* info) override {
    return Fails(Op::kLstat) ? -1 : FileOps::Lstat(path, info);
  }
  int Flock(int fd, int operation) override {
    return Fails(Op::kFlock) ? -1 : FileOps::Flock(fd, operation);
  }
  int Rename(const char* from, const char* to) override {
    return Fails(Op::kRename) ? -1 : FileOps::Rename(from, to);
  }
  int RenameNoReplace(const char* from, const char* to) override {
    if (renameNoReplaceUnsupported) {
      errno = EINVAL;
      return -1;
    }
    return Fails(Op::kRenameNoReplace) ? -1 : FileOps::RenameNoReplace(from, to);
  }
  int Link(const char* from, const char* to) override {
    return Fails(Op::kLink) ? -1 : FileOps::Link(from, to);
  }
  int Unlink(const char* path) override { return Fails(Op::kUnlink) ? -1 : FileOps::Unlink(path); }
  ssize_t Flistxattr(int fd, char* names, std::size_t size) override {
    return Fails(Op::kFlistxattr) ? -1 : FileOps::Flistxattr(fd, names, size);
  }
  ssize_t Fgetxattr(int fd, const char* name, void* value, std::size_t size) override {
    return Fails(Op::kFgetxattr) ? -1 : FileOps::Fgetxattr(fd, name, value, size);
  }
  int Fsetxattr(int fd, const char* name, const void* value, std::size_t size) override {
    return Fails(Op::kFsetxattr) ? -1 : FileOps::Fsetxattr(fd, name, value, size);
  }
  int Fremovexattr(int fd, const char* name) override {
    return Fails(Op::kFremovexattr) ? -1 : FileOps::Fremovexattr(fd, name);
  }

 private:
  struct Failure {
    Op op;
    int nth;
    int err;
  };
  bool Fails(Op op) {
    if (beforeEachCall) beforeEachCall();
    trace.push_back(op);
    const int call = ++calls_[op];
    for (const Failure& f : failures_) {
      if (f.op == op && f.nth == call) {
        errno = f.err;
        return true;
      }
    }
    return false;
  }
  std::vector<Failure> failures_;
  std::map<Op, int> calls_;
};

}  // namespace bn::testing
