#pragma once
// OUTFILE: creation with the holiday lines, appending one entry, reading and
// the rewrite that deletion uses. Every failure ends the program through
// FatalIoError unless a Try* form is used; the place named in the message is
// the operation and the file's name, e.g. "appending to OUTFILE".
//
// No write may lose what was there, nor leave a torn file even when the
// program is killed outright: creation, rewrite and an append of several
// lines go through a temporary file in the same directory that is flushed
// to disk before it takes the name; the append of one line is one write that
// is undone when it falls short. A file rewritten in place keeps a rollback
// copy beside it meanwhile, which whoever opens the file next puts back if
// its writer was killed.
// Appends and rewrites hold an advisory lock (flock on OUTFILE itself), so two
// copies of the program in one directory lose nothing of each other's;
// readers hold it shared. A symbolic link is followed only when the user or
// the owner of its directory owns it. Only regular files are read or written: a FIFO or
// a device named OUTFILE is refused at once instead of blocking or never
// ending.
//
// The writers take the file-system calls as an argument only so that tests
// can make one step fail; the program uses the defaults.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/FileOps.h"
#include "platform/os/Files.h"
#include "store/JoinedLines.h"
#include "store/ReminderEntry.h"

namespace bn {

inline constexpr const char* kReminderFileName = "OUTFILE";

// Follows the file's name in the line said when an interrupted change was put
// right: "OUTFILE was restored from an interrupted change".
inline constexpr std::string_view kRestoredNotice = " was restored from an interrupted change";
// Where that line goes, without its line end: by default at once to standard
// error; a full-screen program keeps it until the screen is given back.
// nullptr restores the default.
using RestoredNoticeSink = void (*)(std::string_view line);
void SetRestoredNoticeSink(RestoredNoticeSink sink);

// The eighteen built-in holiday lines, without line ends.
const std::vector<std::string>& DefaultHolidayLines();

// Creates `file` with the holiday lines when no directory entry of that name
// exists; an existing entry (even an empty file) is left untouched.
// A symbolic link, even a dangling one, counts as an entry.
void EnsureReminderFile(const std::filesystem::path& file, FileOps& ops = SystemFileOps());
// The same, for a caller that reports a failure itself: false with `error`
// set instead of the end of the program; nothing is left behind.
bool TryEnsureReminderFile(const std::filesystem::path& file, FileError& error,
                           FileOps& ops = SystemFileOps());

// Appends one line (CR LF ended) in a single write under an advisory lock,
// preceded by the line end that a last line edited by hand may lack. A write
// that falls short is undone. The file must exist (it is not created here).
void AppendReminderEntry(const std::filesystem::path& file, const ReminderEntry& entry,
                         FileOps& ops = SystemFileOps());
// The same for several lines at once, all or none even when the program is
// killed: the old content and the new lines go to a new file that takes the
// name, as a rewrite's do (or in place, kept by a rollback copy, where a
// rewrite would be), written piece by piece without being put together in
// memory. Nothing is done for none; one line is appended as above.
void AppendReminderLines(const std::filesystem::path& file, const JoinedLines& lines,
                         FileOps& ops = SystemFileOps());
// The same, for a caller that reports a failure itself: false with `error`
// set (its reason names a rollback copy that still holds the old content
// when even putting that back failed) instead of the end of the program.
bool TryAppendReminderLines(const std::filesystem::path& file, const JoinedLines& lines,
                            FileError& error, FileOps& ops = SystemFileOps());
// AppendReminderLines of the entries' lines.
void AppendReminderEntries(const std::filesystem::path& file,
                           const std::vector<ReminderEntry>& entries,
                           FileOps& ops = SystemFileOps());

// Replaces the file's lines with what `edit` returns for the lines it holds
// now: under the lock, the file is read again and `edit` is called with its
// whole lines (not cut to 90 columns), so a line that another copy appended
// after the caller last read the file is seen and can be kept. `edit` must
// not touch the file itself: the lock is held while it runs.
//
// A file the process may not write is left as it is (access denied). The
// result (each line CR LF ended) is written to a temporary file that gets
// the original's owner, group, permission bits and extended attributes (its
// ACL among them) and is renamed over it. Where those cannot all be kept, or
// the file has more than one name, the file is written in place instead,
// after a complete copy of its old content is on disk beside it
// ("OUTFILE.PID.N.old"); the copy goes once the new content is. On any failure the old content
// stays whole (or, failing even that, the message names the copy that holds it) and the program
// ends. A symbolic link named `file` stays a link; its target is rewritten.
void RewriteReminderFile(
    const std::filesystem::path& file,
    const std::function<std::vector<std::string>(const std::vector<std::string>& currentLines)>&
        edit,
    FileOps& ops = SystemFileOps());

// The whole file's bytes, read under the shared lock so that no writer is
// half-way through a line; false with `error` set when it cannot be read,
// is no regular file, or is too large for memory.
bool TryReadFileBytes(const std::filesystem::path& file, std::string& bytes, FileError& error);
// Opens the file for a reader that takes it piece by piece, as
// TryReadFileBytes does: under the shared lock, a regular file only. -1 with
// `error` set; closing the descriptor releases the lock.
int TryOpenForReading(const std::filesystem::path& file, FileError& error);
// Splits at LF; one CR before the LF is dropped; a last line without a line
// end counts (a file ending in LF has no empty last line); the views point
// into `bytes`.
std::vector<std::string_view> SplitLines(std::string_view bytes);
// Whole lines of the file (not cut to 90 columns); fatal on failure.
std::vector<std::string> ReadReminderLines(const std::filesystem::path& file);

}  // namespace bn
