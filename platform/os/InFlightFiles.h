#pragma once
// Temporary files that stand beside the file they will replace while a write
// is under way, named ".NAME.PID.N.tmp" after the file, the writing process
// and a counter. A writer registers its temporary file for as long as it
// exists under that name, so that a signal that ends the program removes it;
// one left by a process killed outright is removed at the next start. The
// writer holds an exclusive lock (flock) on it all that time, which tells a
// live writer from a dead one where a pid cannot (another PID namespace,
// another host).
//
// Only a file whose loss loses nothing may be registered or carry such a
// name: the copy that holds a file's old content while the file itself is
// rewritten in place must be named otherwise.

#include <sys/types.h>

#include <filesystem>

namespace bn {

// ".NAME.PID.N.tmp" in the directory of `file`.
std::filesystem::path TempFileBeside(const std::filesystem::path& file, pid_t pid,
                                     unsigned counter);

// Keeps `path` (as given: the program does not change directory) to be
// removed on a fatal signal. False, and nothing kept, when it is not named
// as TempFileBeside names files, when it is too long, or when every slot is
// taken; the file is then only removed at a later start.
bool RegisterInFlightFile(const char* path);
// The file has taken its real name or is gone; a path not registered is
// ignored.
void ForgetInFlightFile(const char* path);
// Unlinks every registered file. Async-signal-safe: runs in signal handlers.
void RemoveInFlightFiles();

// Removes the temporary files beside `file` that no writer holds locked,
// whatever pid their names carry. Errors are ignored: a file that cannot be
// removed now is tried again later.
void RemoveAbandonedTempFiles(const std::filesystem::path& file);

}  // namespace bn
