#pragma once
// The real printer stream: a printer device (/dev/usb/lp0, /dev/lp0) or a
// file, opened once for appending so that no earlier printout is lost. Bytes
// go out unchanged and unbuffered: each Write is written through at once. A
// missing file is made by the first byte printed, not at start, so that a
// run that prints nothing leaves nothing behind.

#include <termios.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/os/PrinterPort.h"

namespace bn {

class DevicePrinterPort final : public PrinterPort {
 public:
  // Opens `path` for writing at its end. A missing file is only checked for:
  // its directory must exist and take a new file. `name` is what a fatal
  // error names ("opening LPT1"). Any failure ends the program with its
  // runtime error.
  DevicePrinterPort(const std::filesystem::path& path, std::string name);
  DevicePrinterPort(const DevicePrinterPort&) = delete;
  DevicePrinterPort& operator=(const DevicePrinterPort&) = delete;
  ~DevicePrinterPort() override;

  void Write(std::string_view bytes) override;
  // From the printer driver's status where the target is a printer device;
  // Ready for a file or a device that cannot tell.
  PrinterStatusCode Status() override;
  bool AlwaysReady() const override { return !device_; }

  const std::string& Name() const { return name_; }

 private:
  void Open(int createFlag);

  std::filesystem::path path_;
  int fd_ = -1;  // -1 while a missing file waits for its first byte
  std::string name_;
  // A character device, which may have a printer driver to ask; anything
  // else is always ready. Found once at opening, not per status request.
  bool device_ = false;
  bool usbPrinter_ = false;
};

// Clears the output processing of a printer on a serial line, so that its
// control bytes go out untranslated. tcsetattr reports success when any part
// of a change was made, so the mode is read back to see that it was. The
// calls come in as arguments, so that a line that refuses can be tried.
// Returns 0, or the errno of what failed (EIO for a mode that did not take).
struct LineModeCalls {
  int (*get)(int, termios*) = ::tcgetattr;
  int (*set)(int, int, const termios*) = ::tcsetattr;
};
int ClearOutputProcessing(int fd, const LineModeCalls& calls = {});

// The status byte a Linux printer driver reports (LPGETSTATUS: the parallel
// port's status lines, or a USB printer's port-status byte, which has no busy
// line) turned into the printer status codes, tested in the codes' order.
PrinterStatusCode PrinterStatusFromDriverByte(std::uint8_t driverStatus, bool usbPrinter);

}  // namespace bn
