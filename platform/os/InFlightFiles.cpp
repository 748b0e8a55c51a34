#include "platform/os/InFlightFiles.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/os/FileOps.h"
#include "platform/os/Files.h"
#include "platform/os/ScopedFd.h"

namespace bn {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSuffix = ".tmp";

// A rewrite and a creation never overlap, so two slots leave room to spare.
constexpr std::size_t kSlots = 2;

// A signal handler reads a slot while the program may be changing it: the
// path is written before `used` is set and `used` cleared before the path is
// touched again.
struct Slot {
  std::atomic<bool> used{false};
  char path[PATH_MAX] = {};
};
std::array<Slot, kSlots> gSlots;

// The pid in ".NAME.PID.N.tmp", or -1 when `entry` is not such a name.
pid_t TempFilePid(std::string_view entry, std::string_view name) {
  const std::string prefix = "." + std::string(name) + ".";
  if (!entry.starts_with(prefix) || !entry.ends_with(kSuffix)) return -1;
  entry.remove_prefix(prefix.size());
  entry.remove_suffix(kSuffix.size());
  const std::size_t dot = entry.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == entry.size()) return -1;
  const std::string_view counter = entry.substr(dot + 1);
  if (counter.find_first_not_of("0123456789") != std::string_view::npos) return -1;
  pid_t pid = -1;
  const auto [end, error] = std::from_chars(entry.data(), entry.data() + dot, pid);
  if (error != std::errc() || end != entry.data() + dot || pid <= 0) return -1;
  return pid;
}

// Named as TempFileBeside names them: a copy that must survive the program
// cannot be registered by mistake.
bool IsTempFileName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return name.starts_with('.') && name.ends_with(kSuffix) && name.size() > 1 + kSuffix.size();
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Its writer holds the lock from the file's creation until it has taken its
// real name; a file nobody holds is one whose writer is gone, whatever its
// pid says (which another PID namespace or host may have given). Only a
// plain file: a directory or link of that name is nobody's temporary file.
void RemoveIfAbandoned(const fs::path& path) {
  FileOps& ops = SystemFileOps();
  const ScopedFd fd(ops, ops.Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0));
  if (fd.Get() < 0) return;
  struct stat held, named;
  if (ops.Flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 && ops.Fstat(fd.Get(), &held) == 0 &&
      S_ISREG(held.st_mode) && ops.Lstat(path.c_str(), &named) == 0 && SameFile(held, named)) {
    ops.Unlink(path.c_str());
  }
}

}  // namespace

fs::path TempFileBeside(const fs::path& file, pid_t pid, unsigned counter) {
  const std::string name = "." + file.filename().string() + "." + std::to_string(pid) + "." +
                           std::to_string(counter) + std::string(kSuffix);
  return DirectoryOf(file) / name;
}

bool RegisterInFlightFile(const char* path) {
  const std::size_t length = std::strlen(path);
  if (length >= PATH_MAX || !IsTempFileName(path)) return false;
  for (Slot& slot : gSlots) {
    if (slot.used.load()) continue;
    std::memcpy(slot.path, path, length + 1);
    slot.used.store(true);
    return true;
  }
  return false;
}

void ForgetInFlightFile(const char* path) {
  for (Slot& slot : gSlots) {
    if (slot.used.load() && std::strcmp(slot.path, path) == 0) slot.used.store(false);
  }
}

void RemoveInFlightFiles() {
  for (Slot& slot : gSlots) {
    if (slot.used.exchange(false)) ::unlink(slot.path);
  }
}

void RemoveAbandonedTempFiles(const fs::path& file) {
  const std::string name = file.filename().string();
  std::error_code error;
  for (fs::directory_iterator it(DirectoryOf(file), error), end; !error && it != end;
       it.increment(error)) {
    if (TempFilePid(it->path().filename().string(), name) > 0) RemoveIfAbandoned(it->path());
  }
}

}  // namespace bn
