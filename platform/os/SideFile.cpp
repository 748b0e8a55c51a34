/*
 * Puts new content in a uniquely named, locked file beside its target, so that the target's name
 * never shows a half-written file. Create opens, registers and locks the file, FillAndSync writes,
 * flushes and closes it, and then either the caller moves it into place and calls Forget, or
 * BecomeRollbackCopy renames it. SyncDirectory afterwards makes the new name last. The written
 * descriptor and the lock descriptor share one open file, so the lock outlives Close. Failures
 * travel in errno, which the clean-up steps therefore preserve.
 */
#include "platform/os/SideFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/os/Files.h"
#include "platform/os/InFlightFiles.h"
#include "platform/os/ScopedFd.h"

namespace bn {
namespace {

namespace fs = std::filesystem;

// Side files are named per process and counter; a few tries cover names left
// behind by a copy that was killed.
constexpr int kTempNameAttempts = 100;
constexpr std::string_view kRollbackSuffix = ".old";

// Inode numbers repeat across devices, so both parts must match.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsNumber(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool SideFile::Create(const fs::path& beside, mode_t mode) {
  // Shared by every SideFile in the process, so a later object starts past the names already
  // tried.
  static unsigned counter = 0;
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    path_ = TempFileBeside(beside, ::getpid(), counter++);
    fd_ = ops_.Open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ < 0) {
      if (errno != EEXIST) break;
      continue;
    }
    // Registered before the lock is requested, since that call may wait and a signal could arrive
    // meanwhile.
    RegisterInFlightFile(path_.c_str());
    struct stat held, named;
    // The duplicate comes last because it shares the lock just taken; closing fd_ alone then does
    // not release it.
    if (ops_.Flock(fd_, LOCK_EX) != 0 || ops_.Fstat(fd_, &held) != 0 ||
        (lock_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0)) < 0) {
      Discard();
      Unlock();
      return false;
    }
    // Another copy's clean-up may have taken the name away between the open
    // and the lock: a file without its name is nobody's, so try the next.
    const bool isNamed = ops_.Lstat(path_.c_str(), &named) == 0;
    if (isNamed && SameFile(held, named)) return true;
    if (!isNamed && errno != ENOENT) {
      Discard();
      Unlock();
      return false;
    }
    // The name is gone or now belongs to a different file, so Discard, which unlinks by name, must
    // not be used here.
    ForgetInFlightFile(path_.c_str());
    ops_.Close(fd_);
    fd_ = -1;
    Unlock();
    errno = EEXIST;
  }
  path_.clear();
  return false;
}

int SideFile::Close() {
  const int fd = fd_;
  fd_ = -1;
  return ops_.Close(fd);
}

void SideFile::Unlock() {
  if (lock_ < 0) return;
  const int err = errno;
  ::close(lock_);
  lock_ = -1;
  errno = err;
}

// Leaves the lock alone, so that callers can remove the name first and unlock after. With an empty
// path_ nothing is unlinked.
void SideFile::Discard() {
  const int err = errno;
  if (fd_ >= 0) ops_.Close(fd_);
  if (!path_.empty()) {
    ops_.Unlink(path_.c_str());
    ForgetInFlightFile(path_.c_str());
  }
  fd_ = -1;
  path_.clear();
  errno = err;
}

// Clearing path_ is what keeps the destructor's Discard from deleting the file.
void SideFile::Forget() {
  ForgetInFlightFile(path_.c_str());
  if (fd_ >= 0) ops_.Close(fd_);
  fd_ = -1;
  path_.clear();
}

// On success path_ holds the new name, so the destructor still removes the copy unless Forget is
// called first.
bool SideFile::BecomeRollbackCopy(const fs::path& beside) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const fs::path copy = RollbackCopyBeside(beside, ::getpid(), counter++);
    const int err = NameWithoutReplacing(ops_, path_, copy);
    if (err == 0) {
      ForgetInFlightFile(path_.c_str());
      path_ = copy;
      return true;
    }
    // Without RENAME_NOREPLACE the copy may have its second name already.
    struct stat held, named;
    // When the link succeeded but unlinking the old name failed, both names lead to one file, and
    // the second is taken back. The lock descriptor is used because fd_ may be closed by now.
    if (err != EEXIST && ::fstat(lock_, &held) == 0 && ops_.Lstat(copy.c_str(), &named) == 0 &&
        SameFile(held, named)) {
      ops_.Unlink(copy.c_str());
    }
    errno = err;
    if (err != EEXIST) return false;
  }
  return false;
}

fs::path RollbackCopyBeside(const fs::path& file, pid_t pid, unsigned counter) {
  return DirectoryOf(file) / (file.filename().string() + "." + std::to_string(pid) + "." +
                              std::to_string(counter) + std::string(kRollbackSuffix));
}

std::vector<fs::path> RollbackCopiesBeside(const fs::path& file) {
  const std::string prefix = file.filename().string() + ".";
  std::vector<fs::path> copies;
  std::error_code error;
  for (fs::directory_iterator it(DirectoryOf(file), error), end; !error && it != end;
       it.increment(error)) {
    const std::string entry = it->path().filename().string();
    std::string_view name = entry;
    if (!name.starts_with(prefix) || !name.ends_with(kRollbackSuffix)) continue;
    name.remove_prefix(prefix.size());
    name.remove_suffix(kRollbackSuffix.size());
    // For "a.txt.42.3.old" beside "a.txt", "42.3" is left here and passes; "42" lacks the dot, and
    // "42.3.1" fails on its second part.
    const std::size_t dot = name.find('.');
    if (IsNumber(name.substr(0, dot)) && dot != std::string_view::npos &&
        IsNumber(name.substr(dot + 1))) {
      copies.push_back(it->path());
    }
  }
  return copies;
}

bool WriteAll(FileOps& ops, int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ops.Write(fd, data.data(), data.size());
    if (n <= 0) {
      // A write of zero bytes sets no errno and would loop forever if retried.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool FillAndSync(FileOps& ops, SideFile& side, std::string_view bytes) {
  return WriteAll(ops, side.Fd(), bytes) && ops.Fsync(side.Fd()) == 0 && side.Close() == 0;
}

bool SyncDirectory(FileOps& ops, const fs::path& file) {
  ScopedFd directory(ops,
                     ops.Open(DirectoryOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (directory.Get() < 0) return false;
  // Some file systems cannot sync a directory and say so with EINVAL.
  if (ops.Fsync(directory.Get()) != 0 && errno != EINVAL) return false;
  // Closed explicitly so that a failure is reported; the destructor then finds -1 and does
  // nothing.
  return directory.Close() == 0;
}

int NameWithoutReplacing(FileOps& ops, const fs::path& from, const fs::path& to) {
  if (ops.RenameNoReplace(from.c_str(), to.c_str()) == 0) return 0;
  // Other errors, EEXIST among them, are real answers and must not lead to the link attempt.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  // No RENAME_NOREPLACE here; a hard link never replaces either.
  if (ops.Link(from.c_str(), to.c_str()) != 0) return errno;
  if (ops.Unlink(from.c_str()) != 0) return errno;
  return 0;
}

}  // namespace bn
