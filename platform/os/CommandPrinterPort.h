#pragma once
// Printing through a command, such as "lp -o raw" for a CUPS queue: each
// printout is one run of the command through /bin/sh -c, fed on its standard
// input, started by the printout's first byte and closed at its end, so that
// each printout is one print job. A command that cannot start or that exits
// with a failure is a failed printer write; what it said is shown after the
// terminal is restored.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/os/PrinterPort.h"

namespace bn {

class CommandPrinterPort final : public PrinterPort {
 public:
  // `name` is what a fatal error names ("writing to |lp -o raw"). A command
  // that cannot be run at all (an empty one, no shell) ends the program at
  // once with its runtime error.
  CommandPrinterPort(std::string command, std::string name);
  CommandPrinterPort(const CommandPrinterPort&) = delete;
  CommandPrinterPort& operator=(const CommandPrinterPort&) = delete;
  // A run still going (a printout left open) is finished without checks.
  ~CommandPrinterPort() override;

  void Write(std::string_view bytes) override;
  PrinterStatusCode Status() override { return PrinterStatusCode::kReady; }
  bool AlwaysReady() const override { return true; }
  void BeginPrintout() override { ++depth_; }
  void EndPrintout() override;

  const std::string& Name() const { return name_; }

 private:
  void Start();
  // Closes the command's input and waits for it; `check` makes a failure fatal.
  void Finish(bool check);
  [[noreturn]] void FailWithOutput();

  std::string command_;
  std::string name_;
  std::string place_;
  int depth_ = 0;  // nested printouts make one
  pid_t child_ = -1;
  int input_ = -1;            // the command's standard input
  int output_ = -1;           // what it writes on standard output and error
  bool inputClosed_ = false;  // it stopped reading: the rest is dropped
};

}  // namespace bn
