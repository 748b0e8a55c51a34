#include "platform/os/Fatal.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform/os/FatalSignals.h"
#include "platform/os/InFlightFiles.h"

namespace bn {
namespace {

constexpr std::string_view kPrefix = "Runtime error ";
constexpr std::string_view kAt = " at ";
constexpr std::string_view kEnd = ".\n";
// The message is built without allocating; a longer place is cut, but the
// message still ends as it should.
constexpr std::size_t kMessageCapacity = 512;

std::atomic<FatalCleanup> gCleanup{nullptr};
std::atomic<bool> gEnding{false};
// The failure being reported while the cleanup runs, so that a failure inside
// the cleanup reports the first one instead of running the cleanup again.
int gCode = 0;
std::string_view gPlace;
std::string_view gOutput;

class MessageBuffer {
 public:
  // Keeps `reserve` bytes free for what must follow.
  void Append(std::string_view text, std::size_t reserve = 0) {
    const std::size_t used = size_ + reserve;
    const std::size_t room = used < kMessageCapacity ? kMessageCapacity - used : 0;
    const std::size_t n = text.size() < room ? text.size() : room;
    std::memcpy(bytes_ + size_, text.data(), n);
    size_ += n;
  }
  void AppendNumber(int value) {
    char digits[12];
    std::size_t n = 0;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : value;
    do {
      digits[sizeof digits - 1 - n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[sizeof digits - 1 - n++] = '-';
    Append({digits + sizeof digits - n, n});
  }
  // write() only: this runs after the cleanup, perhaps from a signal handler.
  void WriteTo(int fd) const {
    std::size_t done = 0;
    while (done < size_) {
      const ssize_t n = ::write(fd, bytes_ + done, size_ - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

 private:
  char bytes_[kMessageCapacity];
  std::size_t size_ = 0;
};

[[noreturn]] void ReportAndExit(int code, std::string_view place) {
  if (!gOutput.empty()) {
    MessageBuffer output;
    output.Append(gOutput);
    output.WriteTo(STDERR_FILENO);
  }
  MessageBuffer message;
  message.Append(kPrefix);
  message.AppendNumber(code);
  message.Append(kAt);
  message.Append(place, kEnd.size());
  message.Append(kEnd);
  message.WriteTo(STDERR_FILENO);
  // _exit: no destructors or atexit handlers run, so nothing touches the
  // terminal or the files after the cleanup. A code that the exit status cannot carry must still
  // not read as success.
  ::_exit(code > 0 && code < 256 ? code : 255);
}

}  // namespace

int DosErrorCode(int errnoValue, bool writing) {
  switch (errnoValue) {
    case ENOENT:
      return ioerr::kFileNotFound;
    case ENOTDIR:
      return ioerr::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return ioerr::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return ioerr::kAccessDenied;
    default:
      // ENOSPC, EDQUOT, EFBIG and EIO land here too: 101 when writing.
      return writing ? ioerr::kDiskWriteError : ioerr::kDiskReadError;
  }
}

void SetFatalCleanup(FatalCleanup cleanup) {
  gCleanup.store(cleanup);
}

void FatalIoError(int code, std::string_view place) {
  // A SIGTERM now would end the program with its own status and without the
  // message; it is held back until _exit discards it.
  HoldEndingSignalsForGood();
  if (gEnding.exchange(true)) ReportAndExit(gCode, gPlace);
  gCode = code;
  gPlace = place;
  if (FatalCleanup cleanup = gCleanup.exchange(nullptr)) cleanup();
  RemoveInFlightFiles();
  ReportAndExit(code, place);
}

void FatalIoErrorWithOutput(int code, std::string_view place, std::string_view output) {
  if (!gEnding.load()) gOutput = output;
  FatalIoError(code, place);
}

void FatalErrno(int errnoValue, bool writing, std::string_view place) {
  FatalIoError(DosErrorCode(errnoValue, writing), place);
}

}  // namespace bn
