#pragma once
// Writing a file safely beside the one it concerns: a new file under a name
// of its own that is complete on disk before it takes the real name, and the
// calls that make a name or a new file last.

#include <sys/types.h>

#include <filesystem>
#include <string_view>

#include "platform/os/FileOps.h"

namespace bn {

// A new file beside the one it concerns. A temporary one, hidden by a leading
// dot, is to take the real name; a copy holds the old content while the file
// itself is rewritten in place. Until it is done with, every failure removes
// it.
class SideFile {
 public:
  enum class Kind { kTemporary, kCopy };
  SideFile(FileOps& ops, Kind kind) : ops_(ops), kind_(kind) {}
  SideFile(const SideFile&) = delete;
  SideFile& operator=(const SideFile&) = delete;
  ~SideFile() { Discard(); }

  // False with errno set.
  bool Create(const std::filesystem::path& beside, mode_t mode);
  int Fd() const { return fd_; }
  const std::filesystem::path& Path() const { return path_; }
  int Close();
  // Keeps errno, so that the failure that led here is the one reported.
  void Discard();
  // The file has taken the real name, or must stay; nothing is left to
  // remove.
  void Forget();

 private:
  FileOps& ops_;
  Kind kind_;
  std::filesystem::path path_;
  int fd_ = -1;
};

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
