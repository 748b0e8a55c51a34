#include "store/ReminderFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/os/Fatal.h"
#include "platform/os/InFlightFiles.h"

namespace bn {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLineEnd = "\r\n";

// The operations a fatal error names, followed by the file's name.
constexpr std::string_view kCreating = "creating ";
constexpr std::string_view kAppending = "appending to ";
constexpr std::string_view kUndoingAppend = "undoing a short append to ";
constexpr std::string_view kReading = "reading ";
constexpr std::string_view kRewriting = "rewriting ";

// Temporary names are per process and counter; a few tries cover names left
// behind by a copy that was killed.
constexpr int kTempNameAttempts = 100;
constexpr mode_t kNewFileMode = 0666;  // less the umask, like any new file
constexpr mode_t kPermissionBits = 07777;

const std::vector<std::string> kHolidayLines = {
    " P0101                   New Year's Day",
    " P0202                   Ground Hog Day",
    " P0212                   Lincoln's Birthday",
    " P0214                   St. Valentine's Day",
    " P0222                   Washington's Birthday",
    " P0317                   St. Patrick's Day",
    " P0320                   Spring Begins EST",
    " P0401                   April's Fool Day",
    " P0510                   Quillmoren's Birthday ( Author of this program! )",
    " P0614                   Flag Day",
    " P0704                   Independence Day",
    " P0922                   Autumn Begins EST",
    " P1012                   Columbus Day",
    " P1031                   Halloween",
    " P1103                   Election Day",
    " P1111                   Veterans' Day",
    " P1221                   Winter Begins EST",
    " P1225                   Christmas Day",
};

[[noreturn]] void Fail(int errnoValue, bool writing, std::string_view operation,
                       const fs::path& file) {
  std::string place(operation);
  place += file.filename().string();
  FatalErrno(errnoValue, writing, place);
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += kLineEnd;
  }
  return bytes;
}

// What a new line needs before it when the file ends in `last`: a file
// edited by hand may lack the line end of its last line, or its LF.
std::string_view LineEndAfter(char last) {
  if (last == '\n') return {};
  if (last == '\r') return kLineEnd.substr(1);
  return kLineEnd;
}

fs::path DirectoryOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// False with errno set. Fine for files nobody else sees yet; OUTFILE itself
// is appended to in one write.
bool WriteAll(FileOps& ops, int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ops.Write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool ReadAll(FileOps& ops, int fd, std::string& bytes) {
  bytes.clear();
  // Room for the whole file at once: growing by doubling would copy a large
  // file several times and, at the last step, hold it about three times over.
  struct stat info {};
  if (ops.Fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    bytes.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ops.Read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

// A rename or link is only on disk once the directory is; false with errno.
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

// Opens `file` and takes the exclusive lock. A rewrite by another copy may
// have renamed a new file over the name while this one waited for the lock
// on the old one; writing there would be lost, so it opens the name again.
int OpenLocked(FileOps& ops, const fs::path& file, int flags, bool writing,
               std::string_view operation, const fs::path& named) {
  for (;;) {
    const int fd = ops.Open(file.c_str(), flags, 0);
    if (fd < 0) Fail(errno, writing, operation, named);
    int rc;
    do rc = ops.Flock(fd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    struct stat opened, current;
    if (rc != 0 || ops.Fstat(fd, &opened) != 0 || ops.Stat(file.c_str(), &current) != 0) {
      const int err = errno;
      ops.Close(fd);
      Fail(err, writing, operation, named);
    }
    if (opened.st_dev == current.st_dev && opened.st_ino == current.st_ino) return fd;
    ops.Close(fd);
  }
}

// Closes on the ways out that unwind (an edit that throws); the fatal path
// exits without unwinding, and the system releases the lock then.
class ScopedFd {
 public:
  ScopedFd(FileOps& ops, int fd) : ops_(ops), fd_(fd) {}
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  ~ScopedFd() {
    if (fd_ >= 0) ops_.Close(fd_);
  }
  int Get() const { return fd_; }
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    return ops_.Close(fd);
  }

 private:
  FileOps& ops_;
  int fd_;
};

// A new file beside the one it will replace, hidden by a leading dot. Until
// it takes the real name, every failure removes it.
class TempFile {
 public:
  explicit TempFile(FileOps& ops) : ops_(ops) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { Discard(); }

  // False with errno set.
  bool Create(const fs::path& beside, mode_t mode) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
      path_ = TempFileBeside(beside, ::getpid(), counter++);
      fd_ = ops_.Open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (fd_ >= 0) {
        RegisterInFlightFile(path_.c_str());
        return true;
      }
      if (errno != EEXIST) break;
    }
    path_.clear();
    return false;
  }
  int Fd() const { return fd_; }
  const fs::path& Path() const { return path_; }
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    return ops_.Close(fd);
  }
  // Keeps errno, so that the failure that led here is the one reported.
  void Discard() {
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
  // The file has taken the real name; nothing is left to remove.
  void Forget() {
    ForgetInFlightFile(path_.c_str());
    fd_ = -1;
    path_.clear();
  }

 private:
  FileOps& ops_;
  fs::path path_;
  int fd_ = -1;
};

// Writes `bytes` into `temp`, flushes them to disk and closes it; false with
// errno set.
bool FillAndSync(FileOps& ops, TempFile& temp, std::string_view bytes) {
  return WriteAll(ops, temp.Fd(), bytes) && ops.Fsync(temp.Fd()) == 0 && temp.Close() == 0;
}

// Gives `from` the name `to` unless an entry of that name exists (another
// copy was quicker): 0, or the errno, EEXIST when the other entry stands.
int NameWithoutReplacing(FileOps& ops, const fs::path& from, const fs::path& to) {
  if (ops.RenameNoReplace(from.c_str(), to.c_str()) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  // No RENAME_NOREPLACE here; a hard link never replaces either.
  if (ops.Link(from.c_str(), to.c_str()) != 0) return errno;
  if (ops.Unlink(from.c_str()) != 0) return errno;
  return 0;
}

// The rename must replace the file the name points at, not a symbolic link
// that the user put there.
fs::path RewriteTarget(FileOps& ops, const fs::path& file) {
  struct stat info;
  if (ops.Lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return file;
  std::error_code error;
  fs::path target = fs::canonical(file, error);
  if (error) Fail(error.value(), false, kRewriting, file);
  return target;
}

}  // namespace

const std::vector<std::string>& DefaultHolidayLines() {
  return kHolidayLines;
}

void EnsureReminderFile(const fs::path& file, FileOps& ops) {
  struct stat info;
  if (ops.Lstat(file.c_str(), &info) == 0) return;
  if (errno != ENOENT) Fail(errno, false, kCreating, file);

  TempFile temp(ops);
  const auto fail = [&](int err) {
    temp.Discard();
    Fail(err, true, kCreating, file);
  };
  if (!temp.Create(file, kNewFileMode)) fail(errno);
  if (!FillAndSync(ops, temp, JoinLines(kHolidayLines))) fail(errno);
  const int err = NameWithoutReplacing(ops, temp.Path(), file);
  if (err == EEXIST) return;  // the other copy's file stands; ours goes
  if (err != 0) fail(err);
  temp.Forget();
  if (!SyncDirectory(ops, file)) fail(errno);
}

void AppendReminderEntry(const fs::path& file, const ReminderEntry& entry, FileOps& ops) {
  AppendReminderEntries(file, {entry}, ops);
}

void AppendReminderEntries(const fs::path& file, const std::vector<ReminderEntry>& entries,
                           FileOps& ops) {
  if (entries.empty()) return;
  // Read access too: the last byte tells whether the file ends in a line end.
  const int fd = OpenLocked(ops, file, O_RDWR | O_APPEND | O_CLOEXEC, true, kAppending, file);
  const auto fail = [&](int err, std::string_view operation) {
    ops.Close(fd);
    Fail(err, true, operation, file);
  };
  struct stat before;
  if (ops.Fstat(fd, &before) != 0) fail(errno, kAppending);
  std::string line;
  if (before.st_size > 0) {
    char last;
    ssize_t got;
    do got = ops.Pread(fd, &last, 1, before.st_size - 1);
    while (got < 0 && errno == EINTR);
    if (got != 1) fail(got < 0 ? errno : EIO, kAppending);
    line = LineEndAfter(last);
  }
  for (const ReminderEntry& entry : entries) {
    line += JoinReminderEntry(entry);
    line += kLineEnd;
  }
  ssize_t written;
  do written = ops.Write(fd, line.data(), line.size());
  while (written < 0 && errno == EINTR);
  if (written != static_cast<ssize_t>(line.size())) {
    const int err = written < 0 ? errno : ENOSPC;
    // Part of a line would join the next one appended; take it back. The
    // lock keeps other copies from having appended after it.
    if (written > 0) {
      int rc;
      do rc = ops.Ftruncate(fd, before.st_size);
      while (rc != 0 && errno == EINTR);
      // The part stays; the next append starts a line of its own after it.
      if (rc != 0) fail(errno, kUndoingAppend);
    }
    fail(err, kAppending);
  }
  if (ops.Close(fd) != 0) Fail(errno, true, kAppending, file);
}

void RewriteReminderFile(
    const fs::path& file,
    const std::function<std::vector<std::string>(const std::vector<std::string>& currentLines)>&
        edit,
    FileOps& ops) {
  const fs::path target = RewriteTarget(ops, file);
  ScopedFd locked(ops, OpenLocked(ops, target, O_RDONLY | O_CLOEXEC, false, kRewriting, file));
  std::string bytes;
  struct stat original;
  if (!ReadAll(ops, locked.Get(), bytes) || ops.Fstat(locked.Get(), &original) != 0) {
    Fail(errno, false, kRewriting, file);
  }
  const std::vector<std::string_view> views = SplitLines(bytes);
  const std::vector<std::string> newLines =
      edit(std::vector<std::string>(views.begin(), views.end()));

  TempFile temp(ops);
  const auto fail = [&](int err) {
    temp.Discard();
    Fail(err, true, kRewriting, file);
  };
  if (!temp.Create(target, S_IRUSR | S_IWUSR)) fail(errno);
  if (ops.Fchmod(temp.Fd(), original.st_mode & kPermissionBits) != 0) fail(errno);
  if (!FillAndSync(ops, temp, JoinLines(newLines))) fail(errno);
  if (ops.Rename(temp.Path().c_str(), target.c_str()) != 0) fail(errno);
  temp.Forget();
  if (!SyncDirectory(ops, target)) fail(errno);
  // Only now may another copy append: to the new file.
  if (locked.Close() != 0) Fail(errno, false, kRewriting, file);
}

bool TryReadFileBytes(const fs::path& file, std::string& bytes, FileError& error) {
  FileOps& ops = SystemFileOps();
  const auto failed = [&] {
    error.code = DosErrorCode(errno, false);
    error.reason = std::strerror(errno);
    return false;
  };
  const int fd = ops.Open(file.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return failed();
  if (!ReadAll(ops, fd, bytes)) {
    const int err = errno;
    ops.Close(fd);
    errno = err;
    return failed();
  }
  if (ops.Close(fd) != 0) return failed();
  return true;
}

std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t lineFeed = bytes.find('\n');
    std::string_view line = bytes.substr(0, lineFeed);
    if (lineFeed != std::string_view::npos && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    lines.push_back(line);
    if (lineFeed == std::string_view::npos) break;
    bytes.remove_prefix(lineFeed + 1);
  }
  return lines;
}

std::vector<std::string> ReadReminderLines(const fs::path& file) {
  std::string bytes;
  FileError error;
  if (!TryReadFileBytes(file, bytes, error)) {
    FatalIoError(error.code, std::string(kReading) + file.filename().string());
  }
  const std::vector<std::string_view> views = SplitLines(bytes);
  return {views.begin(), views.end()};
}

}  // namespace bn
