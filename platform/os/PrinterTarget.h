#pragma once
// Where this run's printer output goes: the target in BELLNOTES_PRINTER when
// it is set and not empty, else the file LPT1 in the program's directory. A
// target written with a leading '|' is a command to print through (for
// example "|lp -o raw"); anything else is a device or a file.

#include <filesystem>
#include <memory>

#include "platform/os/PrinterPort.h"

namespace bn {

inline constexpr const char* kPrinterEnvironmentVariable = "BELLNOTES_PRINTER";
inline constexpr const char* kDefaultPrinterName = "LPT1";
inline constexpr char kPrintCommandMark = '|';

// Opened (or checked) at once, so that a bad target is reported at start.
std::unique_ptr<PrinterPort> OpenPrinterTarget(const std::filesystem::path& directory = ".");

}  // namespace bn
