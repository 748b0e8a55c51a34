#include "store/FileLines.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/os/Fatal.h"
#include "platform/os/FileOps.h"
#include "platform/os/ScopedFd.h"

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
  // Closed, and the lock with it, also when `consume` throws (out of memory).
  ScopedFd fd(ops, TryOpenForReading(file, error));
  if (fd.Get() < 0) return false;
  // Not zeroed: a small file touches only the pages it fills.
  const std::unique_ptr<char[]> buffer(new char[kPieceSize]);
  for (;;) {
    const ssize_t n = ops.Read(fd.Get(), buffer.get(), kPieceSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed();
    if (n == 0) break;
    consume({buffer.get(), static_cast<std::size_t>(n)});
  }
  if (fd.Close() != 0) return failed();
  return true;
}

}  // namespace bn
