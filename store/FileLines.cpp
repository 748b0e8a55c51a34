#include "store/FileLines.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/os/Fatal.h"
#include "platform/os/FileOps.h"

namespace bn {
namespace {

// Large enough that the calls cost nothing beside the work on the bytes,
// small enough to stay in the cache while that work is done.
constexpr std::size_t kPieceSize = 256 * 1024;

}  // namespace

bool TryReadFilePieces(const std::filesystem::path& file,
                       const std::function<void(std::string_view piece)>& consume,
                       FileError& error) {
  FileOps& ops = SystemFileOps();
  const auto failed = [&] {
    error.code = DosErrorCode(errno, false);
    error.reason = std::strerror(errno);
    return false;
  };
  // Locked and refused like a whole-file read: a FIFO would block for good.
  const int fd = TryOpenForReading(file, error);
  if (fd < 0) return false;
  // Not zeroed: a small file touches only the pages it fills.
  const std::unique_ptr<char[]> buffer(new char[kPieceSize]);
  for (;;) {
    const ssize_t n = ops.Read(fd, buffer.get(), kPieceSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ops.Close(fd);
      errno = err;
      return failed();
    }
    if (n == 0) break;
    consume({buffer.get(), static_cast<std::size_t>(n)});
  }
  if (ops.Close(fd) != 0) return failed();
  return true;
}

}  // namespace bn
