// bellnotes: the full-screen reminder manager. It reads no arguments; --help
// and --version are answered as by any Linux program, anything else refused.

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/CommandLine.h"
#include "app/Program.h"
#include "platform/backend/ncurses/NcursesTerminal.h"
#include "platform/os/Clock.h"
#include "platform/os/Fatal.h"
#include "platform/os/Files.h"
#include "platform/os/MachineInfo.h"
#include "platform/os/PrinterTarget.h"
#include "platform/ui/Console.h"
#include "platform/ui/Context.h"
#include "platform/ui/PrintWaitLine.h"
#include "store/ReminderFile.h"

namespace {

// Said once the screen is given back: on the screen it would be painted over
// at once.
std::string gRestoredNotice;
void KeepRestoredNotice(std::string_view line) {
  gRestoredNotice.assign(line);
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = bn::AnswerCommandLine(argc, argv, std::cout, std::cerr)) return *status;

  // Toolkit set-up first, then the printer stream, before anything is shown.
  std::unique_ptr<bn::NcursesTerminal> terminal;
  try {
    terminal = std::make_unique<bn::NcursesTerminal>();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bellnotes: %s\n", error.what());
    return 1;
  }
  bn::Console console(*terminal);
  // Made before the printer stream, so that it outlives it.
  bn::PrintWaitLine printWait(console);
  const std::unique_ptr<bn::PrinterPort> printer = bn::OpenPrinterTarget();
  printer->SetPrintWait(&printWait);
  bn::SystemClock clock;
  bn::LinuxMachineInfo machineInfo;
  bn::Context context{console, clock, *printer};
  context.machineInfo = &machineInfo;
  context.dataDirectory = bn::InstalledDataDirectory();

  bn::SetRestoredNoticeSink(KeepRestoredNotice);
  int status = 0;
  try {
    status = bn::RunProgram(context);
  } catch (const std::bad_alloc&) {
    // What holds much memory here is the reminder file's lines: memory that
    // runs out is a file too large for it, a runtime error like a failed
    // read, with the terminal given back.
    bn::FatalIoError(bn::ioerr::kDiskReadError, "reading OUTFILE");
  } catch (const std::length_error&) {
    bn::FatalIoError(bn::ioerr::kDiskReadError, "reading OUTFILE");
  }
  terminal->Restore();
  if (!gRestoredNotice.empty()) std::fprintf(stderr, "%s\n", gRestoredNotice.c_str());
  return status;
}
