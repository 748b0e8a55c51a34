#pragma once
// Writing a file safely beside the one it concerns: a new file under a name
// of its own that is complete on disk before it takes the real name, and the
// calls that make a name or a new file last.

#include <sys/types.h>

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/os/FileOps.h"

namespace bn {

// A new file beside the one it concerns, named as TempFileBeside names them
// and registered to go when a signal ends the program. It is either to take
// the real name, or it holds a copy of the old content while the file itself
// is rewritten in place, and then becomes that file's rollback copy
// ("NAME.PID.N.old") once it is complete. Until it is done with, every
// failure removes it.
//
// From its creation until it is closed it is under an exclusive lock
// (flock), whatever name it has: the clean-up at another copy's start
// removes only a file that nobody holds, which no pid can tell across PID
// namespaces or hosts.
class SideFile {
 public:
  explicit SideFile(FileOps& ops) : ops_(ops) {}
  SideFile(const SideFile&) = delete;
  SideFile& operator=(const SideFile&) = delete;
  ~SideFile() {
    Discard();
    Unlock();
  }

  // False with errno set; EEXIST when every temporary name this process may
  // use is taken.
  bool Create(const std::filesystem::path& beside, mode_t mode);
  int Fd() const { return fd_; }
  const std::filesystem::path& Path() const { return path_; }
  // Closes the descriptor written through, so that a write the system could
  // not make is reported before the file takes its name; the lock stays.
  int Close();
  // Keeps errno, so that the failure that led here is the one reported.
  void Discard();
  // The file has taken the real name, or must stay; nothing is left to
  // remove. The lock is held until the object goes.
  void Forget();
  // Gives the complete copy its rollback name beside `beside`, no longer
  // removed by a signal: whoever opens the file next puts it back unless the
  // copy is gone by then. False with errno set.
  bool BecomeRollbackCopy(const std::filesystem::path& beside);

 private:
  void Unlock();

  FileOps& ops_;
  std::filesystem::path path_;
  int fd_ = -1;
  int lock_ = -1;  // a second descriptor of the same open file, holding its lock
};

// "NAME.PID.N.old" beside `file`: the rollback copy of `file` while it is
// written over in place.
std::filesystem::path RollbackCopyBeside(const std::filesystem::path& file, pid_t pid,
                                         unsigned counter);
// The entries beside `file` named as rollback copies of it, whatever they
// are and whoever left them.
std::vector<std::filesystem::path> RollbackCopiesBeside(const std::filesystem::path& file);

// False with errno set. Fine for files nobody else sees yet, and for one
// rewritten in place under the lock; OUTFILE is appended to in one write.
bool WriteAll(FileOps& ops, int fd, std::string_view data);

// Writes `bytes` into `side`, flushes them to disk and closes it; false with
// errno set.
bool FillAndSync(FileOps& ops, SideFile& side, std::string_view bytes);

// A rename, link or new file is only on disk once the directory is; false
// with errno.
bool SyncDirectory(FileOps& ops, const std::filesystem::path& file);

// Gives `from` the name `to` unless an entry of that name exists (another
// copy was quicker): 0, or the errno, EEXIST when the other entry stands.
int NameWithoutReplacing(FileOps& ops, const std::filesystem::path& from,
                         const std::filesystem::path& to);

}  // namespace bn
