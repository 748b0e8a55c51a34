#include "platform/os/DevicePrinterPort.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/os/Fatal.h"

namespace bn {
namespace {

constexpr std::string_view kOpening = "opening ";
constexpr std::string_view kWriting = "writing to ";
constexpr mode_t kNewFileMode = 0666;  // less the umask

// The status byte as the PC's printer service gives it: bit 7 not busy, bit
// 5 paper out, bit 4 selected, bit 3 error. The port's error line is active
// low, so that bit is the inverse of the driver's.
constexpr std::uint8_t kNotBusy = 0x80;
constexpr std::uint8_t kPaperOut = 0x20;
constexpr std::uint8_t kSelected = 0x10;
constexpr std::uint8_t kError = 0x08;
constexpr std::uint8_t kTested = kNotBusy | kPaperOut | kSelected | kError;
constexpr std::uint8_t kReadyPattern = kNotBusy | kSelected;

constexpr unsigned kUsbPrinterMajor = 180;

[[noreturn]] void Fail(int errnoValue, std::string_view operation, const std::string& name) {
  std::string place(operation);
  place += name;
  FatalErrno(errnoValue, true, place);
}

}  // namespace

PrinterStatusCode PrinterStatusFromDriverByte(std::uint8_t driverStatus, bool usbPrinter) {
  auto s = static_cast<std::uint8_t>(driverStatus ^ kError);
  if (usbPrinter) s |= kNotBusy;
  if ((s & kTested) == kReadyPattern) return PrinterStatusCode::kReady;
  if (s & kPaperOut) return PrinterStatusCode::kPaperOut;
  if (!(s & kSelected)) return PrinterStatusCode::kOffLine;
  if (!(s & kNotBusy)) return PrinterStatusCode::kBusy;
  return PrinterStatusCode::kIoError;
}

DevicePrinterPort::DevicePrinterPort(const std::filesystem::path& path, std::string name)
    : path_(path), name_(std::move(name)) {
  Open(0);
  if (fd_ >= 0) return;
  // Missing: the first byte printed makes it, if its directory can take it;
  // a directory that cannot is reported now, as a failed open would be.
  const std::filesystem::path parent = path_.has_parent_path() ? path_.parent_path() : ".";
  struct stat info {};
  if (::stat(parent.c_str(), &info) != 0) Fail(errno, kOpening, name_);
  if (!S_ISDIR(info.st_mode)) Fail(ENOTDIR, kOpening, name_);
  if (::access(parent.c_str(), W_OK | X_OK) != 0) Fail(errno, kOpening, name_);
}

void DevicePrinterPort::Open(int createFlag) {
  // Non-blocking only while opening: a parallel-port driver may otherwise
  // refuse or hold the open while the printer is off line, and that is for
  // the readiness check to report, not a reason to stop.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | createFlag,
               kNewFileMode);
  if (fd_ < 0) {
    if (errno == ENOENT && createFlag == 0) return;
    Fail(errno, kOpening, name_);
  }
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) < 0) Fail(errno, kOpening, name_);
  struct stat info {};
  if (::fstat(fd_, &info) != 0) Fail(errno, kOpening, name_);
  device_ = S_ISCHR(info.st_mode);
  usbPrinter_ = device_ && major(info.st_rdev) == kUsbPrinterMajor;
  // Raw mode for a printer on a serial line: a line that would still turn
  // line feeds into CR LF would garble every control code with such a byte.
  if (::isatty(fd_)) {
    if (const int error = ClearOutputProcessing(fd_)) Fail(error, kOpening, name_);
  }
}

int ClearOutputProcessing(int fd, const LineModeCalls& calls) {
  termios mode{};
  if (calls.get(fd, &mode) != 0) return errno;
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  if (calls.set(fd, TCSANOW, &mode) != 0) return errno;
  termios now{};
  if (calls.get(fd, &now) != 0) return errno;
  return (now.c_oflag & OPOST) != 0 ? EIO : 0;
}

DevicePrinterPort::~DevicePrinterPort() {
  if (fd_ >= 0) ::close(fd_);
}

void DevicePrinterPort::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  if (fd_ < 0) Open(O_CREAT);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(n == 0 ? ENOSPC : errno, kWriting, name_);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

PrinterStatusCode DevicePrinterPort::Status() {
  if (!device_) return PrinterStatusCode::kReady;
  int status = 0;
  if (::ioctl(fd_, LPGETSTATUS, &status) != 0) {
    // Not a printer driver at all (a terminal, /dev/null): nothing to tell.
    if (errno == ENOTTY || errno == EINVAL) return PrinterStatusCode::kReady;
    return PrinterStatusCode::kIoError;
  }
  return PrinterStatusFromDriverByte(static_cast<std::uint8_t>(status), usbPrinter_);
}

}  // namespace bn
