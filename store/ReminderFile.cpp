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
// Said after the place when no side file could be made for want of a name.
constexpr std::string_view kNoNameFree = " (no temporary name was free)";
constexpr std::string_view kNoNameFreeReason = "no temporary name was free";

constexpr mode_t kNewFileMode = 0666;  // less the umask, like any new file
constexpr mode_t kRollbackCopyMode = S_IRUSR;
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

FileError ErrorOf(int errnoValue, bool writing) {
  return {DosErrorCode(errnoValue, writing), std::strerror(errnoValue)};
}

// How a write failed: `place` for the fatal message ("appending to
// OUTFILE"), `error` for a caller that reports it itself.
struct Failure {
  FileError error;
  std::string place;
};

// Sets `failure` and gives false.
bool Fails(Failure& failure, const FileError& error, std::string_view operation,
           const fs::path& file, std::string_view note = {}) {
  failure.error = error;
  failure.place = std::string(operation) + file.filename().string() + std::string(note);
  return false;
}

bool Fails(Failure& failure, int errnoValue, bool writing, std::string_view operation,
           const fs::path& file) {
  return Fails(failure, ErrorOf(errnoValue, writing), operation, file);
}

// The same for a step aside from the one the caller asked for (removing the
// rollback copy): the reason names it too.
bool FailsAside(Failure& failure, int errnoValue, std::string_view operation,
                const fs::path& file) {
  Fails(failure, errnoValue, true, operation, file);
  failure.error.reason += " (" + failure.place + ")";
  return false;
}

[[noreturn]] void Fatal(const Failure& failure) {
  FatalIoError(failure.error.code, failure.place);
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

// Copies what is left to read of `from` into `to`; `last` becomes the last
// byte copied (it stays as it is when there is none). False with errno set.
bool CopyAll(FileOps& ops, int from, int to, char& last) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ops.Read(from, buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAll(ops, to, {buffer, static_cast<std::size_t>(n)})) return false;
    last = buffer[n - 1];
  }
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool Failed(FileError& error, int errnoValue, bool writing) {
  error = ErrorOf(errnoValue, writing);
  return false;
}

// A symbolic link is followed only when the user or the owner of its
// directory owns it, as the kernel's protected_symlinks rule has it for
// sticky directories: a link that another user put in a directory shared
// with them must not lead this user's writes to a file of that user's
// choosing. False with errno set (EACCES when the link is refused).
bool MayFollow(FileOps& ops, const fs::path& file, const struct stat& link) {
  if (link.st_uid == ::geteuid()) return true;
  struct stat directory;
  if (ops.Stat(DirectoryOf(file).c_str(), &directory) != 0) return false;
  if (directory.st_uid == link.st_uid) return true;
  errno = EACCES;
  return false;
}

// Whether the name leads, now, to the open file: through a link only one
// that may be followed. False with errno set when that cannot be told.
bool NameLeadsTo(FileOps& ops, const fs::path& file, const struct stat& opened, bool& leads) {
  struct stat named;
  if (ops.Lstat(file.c_str(), &named) != 0) return false;
  if (S_ISLNK(named.st_mode) &&
      (!MayFollow(ops, file, named) || ops.Stat(file.c_str(), &named) != 0)) {
    return false;
  }
  leads = SameFile(opened, named);
  return true;
}

// The file a name leads to: the name itself, or the target of a symbolic
// link that may be followed. A name that leads nowhere is left to the open
// to report. False with errno set.
bool FollowName(FileOps& ops, const fs::path& file, fs::path& target) {
  target = file;
  struct stat info;
  if (ops.Lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
  if (!MayFollow(ops, file, info)) return false;
  std::error_code error;
  target = fs::canonical(file, error);
  errno = error.value();
  return !error;
}

// Opens `file` and takes the lock, exclusive for writers, shared for
// readers. A rewrite by another copy may have renamed a new file over the
// name while this one waited for the lock on the old one; what is written
// there would be lost and what is read there is old, so it opens the name
// again; so too when the name was changed to a link that may not be
// followed. -1 with `error` set.
int OpenLockedAt(FileOps& ops, const fs::path& file, int flags, int lock, bool writing,
                 FileError& error) {
  for (;;) {
    ScopedFd fd(ops, OpenRegularFile(ops, file, flags, writing, error));
    if (fd.Get() < 0) return -1;
    struct stat opened;
    bool leads = false;
    if (ops.Flock(fd.Get(), lock) != 0 || ops.Fstat(fd.Get(), &opened) != 0 ||
        !NameLeadsTo(ops, file, opened, leads)) {
      Failed(error, errno, writing);
      return -1;
    }
    if (leads) return fd.Release();
  }
}

// A file's new content in the pieces it is made of (the old bytes and the
// lines appended, say), so that it is never put together in memory.
using Pieces = std::vector<std::string_view>;

bool WritePieces(FileOps& ops, int fd, const Pieces& pieces) {
  return std::all_of(pieces.begin(), pieces.end(),
                     [&](std::string_view piece) { return WriteAll(ops, fd, piece); });
}

// Writes the pieces over the whole of the open file and flushes them to
// disk; false with errno set.
bool Overwrite(FileOps& ops, int fd, const Pieces& pieces) {
  return ops.Ftruncate(fd, 0) == 0 && ops.Lseek(fd, 0, SEEK_SET) == 0 &&
         WritePieces(ops, fd, pieces) && ops.Fsync(fd) == 0;
}

void WriteNoticeLine(std::string_view line) {
  std::string text(line);
  text += '\n';
  WriteAll(SystemFileOps(), STDERR_FILENO, text);
}

RestoredNoticeSink gRestoredNotice = WriteNoticeLine;

// Puts the rollback copy back over `fd`, the file it was copied from (open
// under the writers' lock), unless its writer still holds it; `current` is
// the file's content and becomes the copy's. False with errno set.
bool RestoreFrom(FileOps& ops, const fs::path& copy, int fd, std::string& current, bool& restored) {
  ScopedFd held(ops, ops.Open(copy.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0));
  // Gone meanwhile, held by a writer that still runs, no file at all, or
  // not one this version made complete.
  if (held.Get() < 0 || ops.Flock(held.Get(), LOCK_EX | LOCK_NB) != 0) return true;
  struct stat opened, named;
  if (ops.Fstat(held.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
      (opened.st_mode & kPermissionBits) != kRollbackCopyMode ||
      ops.Lstat(copy.c_str(), &named) != 0 || !SameFile(opened, named)) {
    return true;
  }
  std::string old;
  if (!ReadAll(ops, held.Get(), old)) return false;
  if (old != current) {
    const EndingSignalsHeld signalsHeld;
    if (!Overwrite(ops, fd, {old})) return false;
    current = std::move(old);
    restored = true;
  }
  return ops.Unlink(copy.c_str()) == 0 && SyncDirectory(ops, copy);
}

// For a user who may read the file but not write it: a copy that stands
// while a writer is at work is no concern once the writer is done (the
// shared lock waits for that); one that stands after is one this user cannot
// put back, and reading on would read a torn file.
bool NoCopyOnceWritersAreDone(FileOps& ops, const fs::path& target) {
  FileError ignored;
  const ScopedFd shared(ops, OpenLockedAt(ops, target, O_RDONLY, LOCK_SH, false, ignored));
  return shared.Get() >= 0 && RollbackCopiesBeside(target).empty();
}

// A writer killed outright while it wrote the file over in place leaves its
// rollback copy beside it, complete; whoever opens the file next puts that
// back, under the writers' lock (a writer that still works holds it until
// its copy is gone), and says so. False with `error` set.
bool RestoreInterruptedChange(FileOps& ops, const fs::path& target, const fs::path& file,
                              FileError& error) {
  const std::vector<fs::path> copies = RollbackCopiesBeside(target);
  if (copies.empty()) return true;
  ScopedFd locked(ops, OpenLockedAt(ops, target, O_RDWR, LOCK_EX, true, error));
  // The open's error stands when the copy does.
  if (locked.Get() < 0) {
    return error.code == ioerr::kAccessDenied && NoCopyOnceWritersAreDone(ops, target);
  }
  std::string current;
  if (!ReadAll(ops, locked.Get(), current)) return Failed(error, errno, false);
  bool restored = false;
  for (const fs::path& copy : copies) {
    if (!RestoreFrom(ops, copy, locked.Get(), current, restored)) {
      return Failed(error, errno, true);
    }
  }
  if (locked.Close() != 0) return Failed(error, errno, true);
  if (restored) gRestoredNotice(file.filename().string() + std::string(kRestoredNotice));
  return true;
}

// OpenLockedAt, once an interrupted change is put right.
int OpenLocked(FileOps& ops, const fs::path& file, int flags, int lock, bool writing,
               FileError& error) {
  // A link that may not be followed is refused by the open itself; one that
  // leads to no path (a descriptor's link under /proc) has no copy beside it.
  fs::path target;
  if (FollowName(ops, file, target) && !RestoreInterruptedChange(ops, target, file, error)) {
    return -1;
  }
  return OpenLockedAt(ops, file, flags, lock, writing, error);
}

// The rename must replace the file the name points at, not a symbolic link
// that the user put there.
bool RewriteTarget(FileOps& ops, const fs::path& file, std::string_view operation, fs::path& target,
                   Failure& failure) {
  return FollowName(ops, file, target) || Fails(failure, errno, false, operation, file);
}

// Every name a side file may take stands already (left by copies killed
// outright whose pid this one has now, or made by hand).
bool FailsToCreate(Failure& failure, int err, std::string_view operation, const fs::path& file) {
  if (err != EEXIST) return Fails(failure, err, true, operation, file);
  return Fails(failure, {ioerr::kAccessDenied, std::string(kNoNameFreeReason)}, operation, file,
               kNoNameFree);
}

enum class Replaced { kDone, kNotAsTheOld, kFailed };

// Writes a new file's content into `fd`; false with errno set.
using Fill = std::function<bool(int fd)>;

// The usual way: a new file that is complete on disk takes the name.
// kNotAsTheOld, with nothing changed, when the new file cannot be made the
// old one's.
Replaced ReplaceByRename(FileOps& ops, const fs::path& target, const fs::path& file,
                         std::string_view operation, int locked, const struct stat& old,
                         const Fill& fill, Failure& failure) {
  SideFile temp(ops);
  const auto fail = [&](int err) {
    temp.Discard();
    Fails(failure, err, true, operation, file);
    return Replaced::kFailed;
  };
  if (!temp.Create(target, S_IRUSR | S_IWUSR)) {
    FailsToCreate(failure, errno, operation, file);
    return Replaced::kFailed;
  }
  if (!KeepOwnership(ops, locked, old, temp.Fd())) {
    temp.Discard();
    return Replaced::kNotAsTheOld;
  }
  if (!fill(temp.Fd()) || ops.Fsync(temp.Fd()) != 0 || temp.Close() != 0) return fail(errno);
  if (ops.Rename(temp.Path().c_str(), target.c_str()) != 0) return fail(errno);
  temp.Forget();
  if (!SyncDirectory(ops, target)) return fail(errno);
  return Replaced::kDone;
}

// The careful editors' way, for a file whose owner, attributes or other
// names a new file would not keep: a complete copy of the old content is
// safe on disk beside it, under its rollback name, before the file itself
// is written over. When the new content cannot be written, the old is put
// back; when that fails too, the failure names the copy that holds it. From
// the moment the copy has its rollback name until it is gone, a signal that
// would end the program waits; one that comes before goes with the copy
// still unfinished. A kill that cannot wait leaves the rollback copy, which
// whoever opens the file next puts back.
bool RewriteInPlace(FileOps& ops, const fs::path& target, const fs::path& file,
                    std::string_view operation, int locked, std::string_view oldBytes,
                    const Pieces& pieces, Failure& failure) {
  SideFile copy(ops);
  const auto fail = [&](int err) {
    copy.Discard();
    return Fails(failure, err, true, operation, file);
  };
  // Read-only from the start (the descriptor still writes): what tells it
  // from a copy that an earlier version named before it was complete.
  if (!copy.Create(target, kRollbackCopyMode)) {
    return FailsToCreate(failure, errno, operation, file);
  }
  if (!FillAndSync(ops, copy, oldBytes)) return fail(errno);
  const EndingSignalsHeld held;
  if (!copy.BecomeRollbackCopy(target)) {
    if (errno != EEXIST) return fail(errno);
    copy.Discard();
    return FailsToCreate(failure, EEXIST, operation, file);
  }
  if (!SyncDirectory(ops, copy.Path())) return fail(errno);
  if (!Overwrite(ops, locked, pieces)) {
    const int err = errno;
    if (Overwrite(ops, locked, {oldBytes})) return fail(err);
    const std::string kept = " (its old content is in " + copy.Path().filename().string() + ")";
    copy.Forget();
    Fails(failure, ErrorOf(err, true), operation, file, kept);
    failure.error.reason += kept;
    return false;
  }
  const fs::path copyPath = copy.Path();
  copy.Forget();
  return ops.Unlink(copyPath.c_str()) == 0 || FailsAside(failure, errno, kRemoving, copyPath);
}

// A file's new content, given its old one.
struct NewContent {
  // The whole of it for the old bytes, in pieces that may point into the old
  // bytes, into `made`, or elsewhere.
  std::function<Pieces(const std::string& oldBytes, std::string& made)> make;
  // Where set, what writes it into a new file from the open old one (at its
  // start), so that the old content need not be held: a new file that takes
  // the name is then written by this, and only a rewrite in place reads the
  // old content whole.
  std::function<bool(FileOps& ops, int old, int fd)> stream;
  // Where set, an error in making the pieces (0: none), which then writes nothing.
  std::function<int()> readError;
};

// Replaces the file's content with the new content for the content it holds
// now, read under the writers' lock; see RewriteReminderFile.
bool ReplaceContent(const fs::path& file, std::string_view operation, const NewContent& content,
                    FileOps& calls, Failure& failure) {
  RetryingFileOps ops(calls);
  fs::path target;
  if (!RewriteTarget(ops, file, operation, target, failure)) return false;
  // Opened for writing although a rename may replace it: a file the user may
  // not write is not theirs to replace either, and is left as it is.
  FileError error;
  ScopedFd locked(ops, OpenLocked(ops, target, O_RDWR, LOCK_EX, true, error));
  if (locked.Get() < 0) return Fails(failure, error, operation, file);
  struct stat old;
  if (ops.Fstat(locked.Get(), &old) != 0) return Fails(failure, errno, false, operation, file);
  // A second name would keep the old content under a rename.
  const bool rename = old.st_nlink == 1;
  Replaced replaced = Replaced::kNotAsTheOld;
  if (rename && content.stream) {
    replaced = ReplaceByRename(
        ops, target, file, operation, locked.Get(), old,
        [&](int fd) { return content.stream(ops, locked.Get(), fd); }, failure);
    if (replaced == Replaced::kFailed) return false;
  }
  if (replaced == Replaced::kNotAsTheOld) {
    std::string oldBytes;
    if (ops.Lseek(locked.Get(), 0, SEEK_SET) != 0 || !ReadAll(ops, locked.Get(), oldBytes)) {
      return Fails(failure, errno, false, operation, file);
    }
    std::string made;
    const Pieces pieces = content.make(oldBytes, made);
    if (content.readError && content.readError() != 0) {
      return Fails(failure, content.readError(), false, operation, file);
    }
    if (rename && !content.stream) {
      replaced = ReplaceByRename(
          ops, target, file, operation, locked.Get(), old,
          [&](int fd) { return WritePieces(ops, fd, pieces); }, failure);
      if (replaced == Replaced::kFailed) return false;
    }
    if (replaced == Replaced::kNotAsTheOld &&
        !RewriteInPlace(ops, target, file, operation, locked.Get(), oldBytes, pieces, failure)) {
      return false;
    }
  }
  // Only now may another copy append: to the new content.
  return locked.Close() == 0 || Fails(failure, errno, false, operation, file);
}

// One line (CR LF ended), in a single write under the lock.
bool AppendInOneWrite(const fs::path& file, std::string_view joined, FileOps& calls,
                      Failure& failure) {
  RetryingFileOps ops(calls);
  FileError error;
  // Read access too: the last byte tells whether the file ends in a line end.
  ScopedFd fd(ops, OpenLocked(ops, file, O_RDWR | O_APPEND, LOCK_EX, true, error));
  if (fd.Get() < 0) return Fails(failure, error, kAppending, file);
  const auto fail = [&](int err) {
    fd.Close();
    return Fails(failure, err, true, kAppending, file);
  };
  struct stat before;
  if (ops.Fstat(fd.Get(), &before) != 0) return fail(errno);
  std::string line;
  if (before.st_size > 0) {
    char last;
    const ssize_t got = ops.Pread(fd.Get(), &last, 1, before.st_size - 1);
    if (got != 1) return fail(got < 0 ? errno : EIO);
    line = LineEndAfter(last);
  }
  line += joined;
  const ssize_t written = ops.Write(fd.Get(), line.data(), line.size());
  if (written != static_cast<ssize_t>(line.size())) {
    const int err = written < 0 ? errno : ENOSPC;
    // Part of a line would join the next one appended; take it back. The
    // lock keeps other copies from having appended after it. When that fails
    // the part stays, and the next append starts a line of its own after it.
    if (written > 0 && ops.Ftruncate(fd.Get(), before.st_size) != 0) {
      const int undoError = errno;
      fd.Close();
      return Fails(failure, undoError, true, kUndoingAppend, file);
    }
    return fail(err);
  }
  return fd.Close() == 0 || Fails(failure, errno, true, kAppending, file);
}

// Several lines: one write of many lines can be cut short by a kill while
// the system copies it; a new file that takes the name cannot.
bool AppendSeveral(const fs::path& file, const JoinedLines& lines, FileOps& ops, Failure& failure) {
  NewContent content;
  content.make = [&](const std::string& oldBytes, std::string& made) {
    Pieces pieces{oldBytes};
    if (!oldBytes.empty()) pieces.push_back(LineEndAfter(oldBytes.back()));
    const Pieces added = lines.Pieces(made);
    pieces.insert(pieces.end(), added.begin(), added.end());
    return pieces;
  };
  content.readError = [&] { return lines.ReadFailed(); };
  // The old content goes across a piece at a time: a large file is not held
  // for the sake of a few lines more, nor are lines put aside.
  content.stream = [&](FileOps& calls, int old, int fd) {
    char last = '\n';
    return CopyAll(calls, old, fd, last) && WriteAll(calls, fd, LineEndAfter(last)) &&
           lines.ForEachPiece([&](std::string_view piece) { return WriteAll(calls, fd, piece); });
  };
  return ReplaceContent(file, kAppending, content, ops, failure);
}

bool Append(const fs::path& file, const JoinedLines& lines, FileOps& ops, Failure& failure) {
  if (lines.Empty()) return true;
  if (lines.Count() == 1) {
    std::string holder;
    const Pieces line = lines.Pieces(holder);
    if (lines.ReadFailed() != 0) return Fails(failure, lines.ReadFailed(), false, kAppending, file);
    return AppendInOneWrite(file, line.front(), ops, failure);
  }
  return AppendSeveral(file, lines, ops, failure);
}

bool Create(const fs::path& file, FileOps& calls, Failure& failure) {
  RetryingFileOps ops(calls);
  struct stat info;
  if (ops.Lstat(file.c_str(), &info) == 0) {
    // Put right at once, so that it is said before anything is shown.
    FileError error;
    fs::path target;
    if (FollowName(ops, file, target) && !RestoreInterruptedChange(ops, target, file, error)) {
      return Fails(failure, error, kReading, file);
    }
    return true;
  }
  if (errno != ENOENT) return Fails(failure, errno, false, kCreating, file);

  SideFile temp(ops);
  const auto fail = [&](int err) {
    temp.Discard();
    return Fails(failure, err, true, kCreating, file);
  };
  if (!temp.Create(file, kNewFileMode)) return FailsToCreate(failure, errno, kCreating, file);
  if (!FillAndSync(ops, temp, JoinLines(kHolidayLines))) return fail(errno);
  const int err = NameWithoutReplacing(ops, temp.Path(), file);
  if (err == EEXIST) return true;  // the other copy's file stands; ours goes
  if (err != 0) return fail(err);
  temp.Forget();
  return SyncDirectory(ops, file) || fail(errno);
}

}  // namespace

void SetRestoredNoticeSink(RestoredNoticeSink sink) {
  gRestoredNotice = sink != nullptr ? sink : WriteNoticeLine;
}

const std::vector<std::string>& DefaultHolidayLines() {
  return kHolidayLines;
}

void EnsureReminderFile(const fs::path& file, FileOps& ops) {
  Failure failure;
  if (!Create(file, ops, failure)) Fatal(failure);
}

bool TryEnsureReminderFile(const fs::path& file, FileError& error, FileOps& ops) {
  Failure failure;
  if (Create(file, ops, failure)) return true;
  error = failure.error;
  return false;
}

void AppendReminderEntry(const fs::path& file, const ReminderEntry& entry, FileOps& ops) {
  Failure failure;
  if (!AppendInOneWrite(file, JoinReminderEntry(entry) + std::string(kLineEnd), ops, failure)) {
    Fatal(failure);
  }
}

void AppendReminderEntries(const fs::path& file, const std::vector<ReminderEntry>& entries,
                           FileOps& ops) {
  JoinedLines lines;
  for (const ReminderEntry& entry : entries) lines.Add(entry);
  AppendReminderLines(file, lines, ops);
}

void AppendReminderLines(const fs::path& file, const JoinedLines& lines, FileOps& ops) {
  Failure failure;
  if (!Append(file, lines, ops, failure)) Fatal(failure);
}

bool TryAppendReminderLines(const fs::path& file, const JoinedLines& lines, FileError& error,
                            FileOps& ops) {
  Failure failure;
  if (Append(file, lines, ops, failure)) return true;
  error = failure.error;
  return false;
}

void RewriteReminderFile(
    const fs::path& file,
    const std::function<std::vector<std::string>(const std::vector<std::string>& currentLines)>&
        edit,
    FileOps& ops) {
  NewContent content;
  content.make = [&](const std::string& oldBytes, std::string& made) {
    const std::vector<std::string_view> views = SplitLines(oldBytes);
    made = JoinLines(edit(std::vector<std::string>(views.begin(), views.end())));
    return Pieces{made};
  };
  Failure failure;
  if (!ReplaceContent(file, kRewriting, content, ops, failure)) Fatal(failure);
}

int TryOpenForReading(const fs::path& file, FileError& error) {
  RetryingFileOps ops(SystemFileOps());
  // The shared lock keeps out a writer in the middle of its line.
  return OpenLocked(ops, file, O_RDONLY, LOCK_SH, false, error);
}

bool TryReadFileBytes(const fs::path& file, std::string& bytes, FileError& error) {
  RetryingFileOps ops(SystemFileOps());
  ScopedFd fd(ops, TryOpenForReading(file, error));
  if (fd.Get() < 0) return false;
  if (!ReadAll(ops, fd.Get(), bytes) || fd.Close() != 0) return Failed(error, errno, false);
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
