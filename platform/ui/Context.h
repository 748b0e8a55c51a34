#pragma once
// What every screen and command of the program reaches the outside through:
// the console (screen, input, key hook), the clock, the printer, and the
// directory that holds OUTFILE and MANUAL.HLP. Passed by reference.
//
// Outside it, twenty variables in nine files live for the whole process,
// each where no Context can be handed on. What a signal handler, an exit
// handler or the fatal error path needs: platform/os/Fatal.cpp (the cleanup
// and the failure being reported, five), FatalSignals.cpp (the handlers'
// stack, cleanup, signals, previous actions and whether they are installed,
// five), InFlightFiles.cpp (the temporary files a signal must remove), the
// ncurses backend (the terminal to give back, the previous terminate handler,
// whether the exit handler is registered, three) and CommandPrinterPort.cpp
// (a failed print command's output, kept for the fatal message). A restored
// copy's notice, said before any screen exists: where store/ReminderFile.cpp
// sends it, and app/main.cpp's copy kept until the terminal is given back.
// And plain conveniences: the two counters that name side files
// (SideFile.cpp) and the one set of system file operations (FileOps.cpp).

#include <filesystem>

#include "platform/ui/Console.h"

namespace bn {

class Clock;
class MachineInfo;
class PrinterPort;

struct Context {
  Console& console;
  Clock& clock;
  PrinterPort& printer;
  // The program's current directory; tests point it at a temporary one.
  std::filesystem::path directory = ".";
  // Where the program's own files were installed (the manual); empty when
  // there is no such place, as in tests.
  std::filesystem::path dataDirectory{};
  // The program's global key hook (F1 help, F4 month table), set at start-up
  // so that screens which install it again can do so.
  KeyHook globalKeyHook{};
  // How many help windows stand open one above the other (F1 inside help
  // opens another); further F1 presses are refused beyond a limit.
  int helpNesting = 0;
  // Where the system information box learns about the machine; while unset
  // (in tests that never open the box) nothing is known of it.
  const MachineInfo* machineInfo = nullptr;

  std::filesystem::path File(const char* name) const { return directory / name; }
};

}  // namespace bn
