#include "platform/os/FileOwnership.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace bn {
namespace {

constexpr mode_t kPermissionBits = 07777;

// The names of a file's extended attributes; a file system without them has
// none. False with errno set.
bool AttributeNames(FileOps& ops, int fd, std::vector<std::string>& names) {
  names.clear();
  std::string list;
  for (;;) {
    const ssize_t size = ops.Flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    list.resize(static_cast<std::size_t>(size));
    const ssize_t got = ops.Flistxattr(fd, list.data(), list.size());
    if (got >= 0) {
      list.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return false;  // ERANGE: it grew meanwhile
  }
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = std::min(list.find('\0', at), list.size());
    if (end > at) names.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return true;
}

bool AttributeValue(FileOps& ops, int fd, const std::string& name, std::string& value) {
  for (;;) {
    const ssize_t size = ops.Fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = ops.Fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

// Gives `made` the extended attributes of `original` (its ACL among them)
// and no others: a default ACL of the directory may have given it one.
bool CopyAttributes(FileOps& ops, int original, int made) {
  std::vector<std::string> wanted, present;
  if (!AttributeNames(ops, original, wanted) || !AttributeNames(ops, made, present)) return false;
  for (const std::string& name : present) {
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
        ops.Fremovexattr(made, name.c_str()) != 0) {
      return false;
    }
  }
  std::string value;
  for (const std::string& name : wanted) {
    if (!AttributeValue(ops, original, name, value) ||
        ops.Fsetxattr(made, name.c_str(), value.data(), value.size()) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool KeepOwnership(FileOps& ops, int original, const struct stat& old, int made) {
  struct stat now;
  if (ops.Fstat(made, &now) != 0) return false;
  if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
    const uid_t owner = now.st_uid != old.st_uid ? old.st_uid : static_cast<uid_t>(-1);
    const gid_t group = now.st_gid != old.st_gid ? old.st_gid : static_cast<gid_t>(-1);
    if (ops.Fchown(made, owner, group) != 0) return false;
  }
  // The ACL first: setting it sets the group bits from its mask, and the
  // permission bits after it then agree with it as they did on the old file.
  if (!CopyAttributes(ops, original, made)) return false;
  if (ops.Fchmod(made, old.st_mode & kPermissionBits) != 0) return false;
  // The system may have dropped a bit silently (set-group-ID for a group the
  // user is not in).
  return ops.Fstat(made, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
         (now.st_mode & kPermissionBits) == (old.st_mode & kPermissionBits);
}

}  // namespace bn
