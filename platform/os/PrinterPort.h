#pragma once
// The printer output channel: bytes go out unchanged and unbuffered.

#include <string>
#include <string_view>

namespace bn {

enum class PrinterStatusCode { kReady = 0, kPaperOut = 1, kOffLine = 2, kBusy = 3, kIoError = 4 };

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Writes every byte; a failure ends the program with the runtime error.
  virtual void Write(std::string_view bytes) = 0;
  virtual PrinterStatusCode Status() = 0;
};

// For tests: keeps what was written; the status can be scripted.
class FakePrinterPort final : public PrinterPort {
 public:
  void Write(std::string_view bytes) override { written.append(bytes); }
  PrinterStatusCode Status() override { return status; }
  std::string written;
  PrinterStatusCode status = PrinterStatusCode::kReady;
};

}  // namespace bn
