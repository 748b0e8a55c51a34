#include "platform/os/SideFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/os/Files.h"
#include "platform/os/InFlightFiles.h"

namespace bn {
namespace {

namespace fs = std::filesystem;

// Side files are named per process and counter; a few tries cover names left
// behind by a copy that was killed.
constexpr int kTempNameAttempts = 100;

}  // namespace

bool SideFile::Create(const fs::path& beside, mode_t mode) {
  static unsigned counter = 0;
  const std::string stem = beside.filename().string() + "." + std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    // Only a temporary file goes when a signal ends the program; the copy
    // may be all that is left of the old content.
    path_ = kind_ == Kind::kTemporary
                ? TempFileBeside(beside, ::getpid(), counter++)
                : DirectoryOf(beside) / (stem + std::to_string(counter++) + ".old");
    fd_ = ops_.Open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ >= 0) {
      if (kind_ == Kind::kTemporary) RegisterInFlightFile(path_.c_str());
      return true;
    }
    if (errno != EEXIST) break;
  }
  path_.clear();
  return false;
}

int SideFile::Close() {
  const int fd = fd_;
  fd_ = -1;
  return ops_.Close(fd);
}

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

void SideFile::Forget() {
  ForgetInFlightFile(path_.c_str());
  fd_ = -1;
  path_.clear();
}

bool WriteAll(FileOps& ops, int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ops.Write(fd, data.data(), data.size());
    if (n <= 0) {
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
  const int fd = ops.Open(DirectoryOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  // Some file systems cannot sync a directory and say so with EINVAL.
  if (ops.Fsync(fd) != 0 && errno != EINVAL) {
    const int err = errno;
    ops.Close(fd);
    errno = err;
    return false;
  }
  return ops.Close(fd) == 0;
}

int NameWithoutReplacing(FileOps& ops, const fs::path& from, const fs::path& to) {
  if (ops.RenameNoReplace(from.c_str(), to.c_str()) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  // No RENAME_NOREPLACE here; a hard link never replaces either.
  if (ops.Link(from.c_str(), to.c_str()) != 0) return errno;
  if (ops.Unlink(from.c_str()) != 0) return errno;
  return 0;
}

}  // namespace bn
