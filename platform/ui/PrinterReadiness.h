#pragma once
// Holding printing back while the printer is out of paper or off line: a
// beep, a message at the cursor, and a wait for a key until it is ready.

#include "platform/os/PrinterPort.h"

namespace bn {

class Console;

// The printer's state, as the printing code tests it.
inline PrinterStatusCode PrinterStatus(PrinterPort& printer) {
  return printer.Status();
}

// Returns once the printer is ready, or busy, or reports an I/O error (those
// two do not stop printing). While it is out of paper or off line: clears
// the screen first if `clearScreen`, sounds the alarm, writes the message and
// the resume prompt at the cursor in the current colour, waits for one key
// read straight from the keyboard (no hot keys), and asks again.
void EnsurePrinterReady(Console& console, PrinterPort& printer, bool clearScreen);

}  // namespace bn
