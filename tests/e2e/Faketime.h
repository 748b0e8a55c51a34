#pragma once
// "Today" for the programs the end-to-end tests start: libfaketime preloaded
// into the one program under test, never the faketime wrapper.
//
// libfaketime keeps a semaphore and a shared-memory object in /dev/shm named
// after the pid of the process it is loaded into, and removes them only when
// that process exits normally. A process killed by a signal leaves both
// behind, and a later process that gets the same pid dies at start because
// it cannot create them. So the tests clear the objects of dead processes
// before they start one, and again after they have killed one.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bn::testing {

inline const std::filesystem::path kSharedMemoryDir = "/dev/shm";

// The preload library where the distributions put it, or nothing.
std::optional<std::filesystem::path> FaketimeLibrary();

// The pid a libfaketime object in `dir` is named after, when `name` is one
// ("faketime_shm_<pid>" or "sem.faketime_sem_<pid>").
std::optional<pid_t> FaketimeObjectPid(std::string_view name);

// The libfaketime objects in `dir` whose process no longer exists.
std::vector<std::filesystem::path> FaketimeLeftovers(
    const std::filesystem::path& dir = kSharedMemoryDir);

// Removes those; returns how many went.
int RemoveFaketimeLeftovers(const std::filesystem::path& dir = kSharedMemoryDir);

// A shell command prefix that runs the next word with "today" fixed at
// `when` ("YYYY-MM-DD HH:MM:SS", ticking on from there). Through env(1), so
// that only the program itself loads the library, not a launcher in front
// of it such as setpriv: a launcher would create the objects under the pid
// it then hands on by exec, and nothing would remove them.
std::string FaketimePrefix(const std::filesystem::path& library, std::string_view when);

}  // namespace bn::testing
