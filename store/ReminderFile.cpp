#include "store/ReminderFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/os/Fatal.h"
#include "platform/os/FatalSignals.h"
#include "platform/os/FileOwnership.h"
#include "platform/os/Files.h"
#include "platform/os/RetryingFileOps.h"
#include "platform/os/ScopedFd.h"
#include "platform/os/SideFile.h"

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
constexpr std::string_view kRemoving = "removing ";

constexpr mode_t kNewFileMode = 0666;  // less the umask, like any new file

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

[[noreturn]] void Fail(const FileError& error, std::string_view operation, const fs::path& file) {
  FatalIoError(error.code, std::string(operation) + file.filename().string());
}

FileError ErrorOf(int errnoValue, bool writing) {
  return {DosErrorCode(errnoValue, writing), std::strerror(errnoValue)};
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

// The whole file; false with errno set. One too large for memory is refused
// before anything is allocated for it.
bool ReadAll(FileOps& ops, int fd, std::string& bytes) {
  bytes.clear();
  struct stat info;
  if (ops.Fstat(fd, &info) != 0) return false;
  if (static_cast<std::uintmax_t>(info.st_size) > ReadableFileLimit()) {
    errno = EFBIG;
    return false;
  }
  // Room for the whole file at once: growing by doubling would copy a large
  // file several times and, at the last step, hold it about three times over.
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ops.Read(fd, buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

// Opens `file` and takes the lock, exclusive for writers, shared for
// readers. A rewrite by another copy may have renamed a new file over the
// name while this one waited for the lock on the old one; what is written
// there would be lost and what is read there is old, so it opens the name
// again. -1 with `error` set.
int OpenLocked(FileOps& ops, const fs::path& file, int flags, int lock, bool writing,
               FileError& error) {
  for (;;) {
    const int fd = OpenRegularFile(ops, file, flags, writing, error);
    if (fd < 0) return -1;
    struct stat opened, current;
    if (ops.Flock(fd, lock) != 0 || ops.Fstat(fd, &opened) != 0 ||
        ops.Stat(file.c_str(), &current) != 0) {
      const int err = errno;
      ops.Close(fd);
      error = ErrorOf(err, writing);
      return -1;
    }
    if (opened.st_dev == current.st_dev && opened.st_ino == current.st_ino) return fd;
    ops.Close(fd);
  }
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

// Writes `bytes` over the whole of the open file and flushes them to disk;
// false with errno set.
bool Overwrite(FileOps& ops, int fd, std::string_view bytes) {
  return ops.Ftruncate(fd, 0) == 0 && ops.Lseek(fd, 0, SEEK_SET) == 0 && WriteAll(ops, fd, bytes) &&
         ops.Fsync(fd) == 0;
}

// The usual way: a new file that is complete on disk takes the name. False,
// with nothing changed, when the new file cannot be made the old one's.
bool ReplaceByRename(FileOps& ops, const fs::path& target, const fs::path& file, int locked,
                     const struct stat& old, std::string_view bytes) {
  SideFile temp(ops, SideFile::Kind::kTemporary);
  const auto fail = [&](int err) {
    temp.Discard();
    Fail(err, true, kRewriting, file);
  };
  if (!temp.Create(target, S_IRUSR | S_IWUSR)) fail(errno);
  if (!KeepOwnership(ops, locked, old, temp.Fd())) {
    temp.Discard();
    return false;
  }
  if (!FillAndSync(ops, temp, bytes)) fail(errno);
  if (ops.Rename(temp.Path().c_str(), target.c_str()) != 0) fail(errno);
  temp.Forget();
  if (!SyncDirectory(ops, target)) fail(errno);
  return true;
}

// The careful editors' way, for a file whose owner, attributes or other
// names a new file would not keep: a complete copy of the old content is
// safe on disk beside it before the file itself is written over. When the
// new content cannot be written, the old is put back; when that fails too,
// the message names the copy that holds it. A signal that would end the
// program waits while the file is written over, until the file is whole
// again and the copy gone: a signal has no message to name the copy in.
void RewriteInPlace(FileOps& ops, const fs::path& target, const fs::path& file, int locked,
                    std::string_view oldBytes, std::string_view newBytes) {
  SideFile copy(ops, SideFile::Kind::kCopy);
  const auto fail = [&](int err) {
    copy.Discard();
    Fail(err, true, kRewriting, file);
  };
  if (!copy.Create(target, S_IRUSR | S_IWUSR)) fail(errno);
  if (!FillAndSync(ops, copy, oldBytes) || !SyncDirectory(ops, copy.Path())) fail(errno);
  const EndingSignalsHeld held;
  if (!Overwrite(ops, locked, newBytes)) {
    const int err = errno;
    if (Overwrite(ops, locked, oldBytes)) fail(err);
    const std::string place = std::string(kRewriting) + file.filename().string() +
                              " (its old content is in " + copy.Path().filename().string() + ")";
    copy.Forget();
    FatalErrno(err, true, place);
  }
  const fs::path copyPath = copy.Path();
  copy.Forget();
  if (ops.Unlink(copyPath.c_str()) != 0) Fail(errno, true, kRemoving, copyPath);
}

}  // namespace

const std::vector<std::string>& DefaultHolidayLines() {
  return kHolidayLines;
}

void EnsureReminderFile(const fs::path& file, FileOps& calls) {
  RetryingFileOps ops(calls);
  struct stat info;
  if (ops.Lstat(file.c_str(), &info) == 0) return;
  if (errno != ENOENT) Fail(errno, false, kCreating, file);

  SideFile temp(ops, SideFile::Kind::kTemporary);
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
                           FileOps& calls) {
  if (entries.empty()) return;
  RetryingFileOps ops(calls);
  FileError error;
  // Read access too: the last byte tells whether the file ends in a line end.
  const int fd = OpenLocked(ops, file, O_RDWR | O_APPEND, LOCK_EX, true, error);
  if (fd < 0) Fail(error, kAppending, file);
  const auto fail = [&](int err, std::string_view operation) {
    ops.Close(fd);
    Fail(err, true, operation, file);
  };
  struct stat before;
  if (ops.Fstat(fd, &before) != 0) fail(errno, kAppending);
  std::string line;
  if (before.st_size > 0) {
    char last;
    const ssize_t got = ops.Pread(fd, &last, 1, before.st_size - 1);
    if (got != 1) fail(got < 0 ? errno : EIO, kAppending);
    line = LineEndAfter(last);
  }
  for (const ReminderEntry& entry : entries) {
    line += JoinReminderEntry(entry);
    line += kLineEnd;
  }
  const ssize_t written = ops.Write(fd, line.data(), line.size());
  if (written != static_cast<ssize_t>(line.size())) {
    const int err = written < 0 ? errno : ENOSPC;
    // Part of a line would join the next one appended; take it back. The
    // lock keeps other copies from having appended after it. When that fails
    // the part stays, and the next append starts a line of its own after it.
    if (written > 0 && ops.Ftruncate(fd, before.st_size) != 0) fail(errno, kUndoingAppend);
    fail(err, kAppending);
  }
  if (ops.Close(fd) != 0) Fail(errno, true, kAppending, file);
}

void RewriteReminderFile(
    const fs::path& file,
    const std::function<std::vector<std::string>(const std::vector<std::string>& currentLines)>&
        edit,
    FileOps& calls) {
  RetryingFileOps ops(calls);
  const fs::path target = RewriteTarget(ops, file);
  // Opened for writing although a rename may replace it: a file the user may
  // not write is not theirs to replace either, and is left as it is.
  FileError error;
  ScopedFd locked(ops, OpenLocked(ops, target, O_RDWR, LOCK_EX, true, error));
  if (locked.Get() < 0) Fail(error, kRewriting, file);
  std::string oldBytes;
  struct stat old;
  if (!ReadAll(ops, locked.Get(), oldBytes) || ops.Fstat(locked.Get(), &old) != 0) {
    Fail(errno, false, kRewriting, file);
  }
  const std::vector<std::string_view> views = SplitLines(oldBytes);
  const std::string newBytes =
      JoinLines(edit(std::vector<std::string>(views.begin(), views.end())));

  // A second name would keep the old content under a rename.
  if (old.st_nlink != 1 || !ReplaceByRename(ops, target, file, locked.Get(), old, newBytes)) {
    RewriteInPlace(ops, target, file, locked.Get(), oldBytes, newBytes);
  }
  // Only now may another copy append: to the new content.
  if (locked.Close() != 0) Fail(errno, false, kRewriting, file);
}

int TryOpenForReading(const fs::path& file, FileError& error) {
  RetryingFileOps ops(SystemFileOps());
  // The shared lock keeps out a writer in the middle of its line.
  return OpenLocked(ops, file, O_RDONLY, LOCK_SH, false, error);
}

bool TryReadFileBytes(const fs::path& file, std::string& bytes, FileError& error) {
  RetryingFileOps ops(SystemFileOps());
  const int fd = TryOpenForReading(file, error);
  if (fd < 0) return false;
  if (!ReadAll(ops, fd, bytes)) {
    error = ErrorOf(errno, false);
    ops.Close(fd);
    return false;
  }
  if (ops.Close(fd) != 0) {
    error = ErrorOf(errno, false);
    return false;
  }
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
