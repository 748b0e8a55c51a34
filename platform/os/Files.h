#pragma once
// Small file-system questions the program asks, and the one way it opens a
// file whose contents it reads or writes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/os/FileOps.h"

namespace bn {

struct FileError {
  int code = 0;        // DOS-style I/O error code
  std::string reason;  // what went wrong, for a person
};

inline constexpr std::string_view kNotRegularFile = "not a regular file";

// Whether a directory entry of that name exists, whatever it is: a file of
// any permissions, a directory, or a link (even one that leads nowhere).
bool FileExists(const std::filesystem::path& path);

// The directory a file's name puts it in: "." for a bare name.
std::filesystem::path DirectoryOf(const std::filesystem::path& file);

// Where the files installed with the program are: the data directory that
// the install puts beside the program's own (for PREFIX/bin/bellnotes,
// PREFIX/share/bellnotes), found from the running executable so that any
// install prefix works. Empty when the executable cannot be found.
std::filesystem::path InstalledDataDirectory();

// Opens `path` with `flags` (O_NONBLOCK and O_CLOEXEC added) and makes sure
// it is a regular file: a FIFO would block the program for good and a device
// such as /dev/zero never ends. The descriptor, or -1 with `error` set (a
// directory or other such entry is access denied, as a DOS program sees it);
// `writing` picks the code of a failure that could be either.
int OpenRegularFile(FileOps& ops, const std::filesystem::path& path, int flags, bool writing,
                    FileError& error);

// The largest file the program reads whole: a quarter of the memory it may
// use, since a file read for a rewrite is held several times over (its
// bytes, its lines, the edited lines, the text written back).
std::uintmax_t ReadableFileLimit();

// The most lines the program holds of one file. Each line costs a reader far
// more than its bytes (a view of it, a row to show), so that a file of empty
// lines would take fifty to a hundred times its size; no reminder file
// worth its name has this many.
inline constexpr std::uintmax_t kMostLinesHeld = std::uintmax_t{1} << 21;

// Whether a reader may hold a file of `bytes` in `lines` lines, each line
// costing it `bytesPerLine` beside its bytes: within the most lines and
// within ReadableFileLimit.
bool FitsInMemory(std::uintmax_t bytes, std::uintmax_t lines, std::size_t bytesPerLine);

}  // namespace bn
