#pragma once
// Printing through a command, such as "lp -o raw" for a CUPS queue: each
// printout is one run of the command through /bin/sh -c, so that each
// printout is one print job. The printout's bytes are gathered and the
// command runs when the printout ends, fed them on its standard input: a
// print server drops a request that stays idle (while the user fills the
// printer options form, say), so none is kept open. Only a printout too
// large to hold starts the command early and streams the rest. A command
// that cannot start or that exits with a failure is a failed printer write;
// what it said is shown after the terminal is restored. A command slow to take
// its input or to end after it was closed is waited for with the PrintWait,
// and giving up there ends it and counts as a failure too.

#include <sys/types.h>

#include <chrono>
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
  void SetPrintWait(PrintWait* wait) override { wait_ = wait; }

  const std::string& Name() const { return name_; }

  // How long the command may take to end before the wait is shown.
  static constexpr std::chrono::milliseconds kSlowAfter{3000};
  void SetSlowAfter(std::chrono::milliseconds slowAfter) { slowAfter_ = slowAfter; }

 private:
  void Start();
  // Hands the gathered bytes to the command, starting it if need be;
  // `check` makes a failure fatal, here and in Finish.
  void Send(bool check);
  // Closes the command's input and waits for it.
  void Finish(bool check);
  // False when the user gave up and the command was ended.
  bool WaitForEnd(int& status);
  void GiveUp(bool check);
  void EndCommand(int& status);
  [[noreturn]] void FailWithOutput();

  std::string command_;
  std::string name_;
  std::string place_;
  int depth_ = 0;  // nested printouts make one
  pid_t child_ = -1;
  int input_ = -1;            // the command's standard input
  int output_ = -1;           // what it writes on standard output and error
  bool inputClosed_ = false;  // it stopped reading: the rest is dropped
  std::string gathered_;      // the printout so far, not yet sent
  PrintWait* wait_ = nullptr;
  std::chrono::milliseconds slowAfter_ = kSlowAfter;
};

}  // namespace bn
