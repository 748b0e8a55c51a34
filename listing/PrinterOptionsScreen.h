#pragma once
// The printer options screen: resets the printer, then sends the print
// mode, margins and page length the user chooses as Epson ESC/P codes. The
// settings live only in the printer; every visit starts from the defaults.

#include <string>

#include "platform/ui/Context.h"

namespace bn {

struct PrinterOptions {
  bool compressed = false;
  bool nearLetterQuality = false;
  bool doublePrint = false;
  long rightMargin = 76;
  long leftMargin = 4;
  long pageLength = 55;
};

// The codes for `options` after the reset, each followed by CR LF: a mode
// when its box is set, a margin or the page length when it is not the
// default, its value as one byte.
std::string PrinterOptionCodes(const PrinterOptions& options);

void PrinterOptionsScreen(Context& context);

}  // namespace bn
