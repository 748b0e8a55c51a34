/*
 * Chooses between a print command and a device or file for the printer output.
 */
#include "platform/os/PrinterTarget.h"

#include <cstdlib>
#include <string>

#include "platform/os/CommandPrinterPort.h"
#include "platform/os/DevicePrinterPort.h"

namespace bn {

std::unique_ptr<PrinterPort> OpenPrinterTarget(const std::filesystem::path& directory) {
  const char* configured = std::getenv(kPrinterEnvironmentVariable);
  if (configured == nullptr || *configured == '\0') {
    return std::make_unique<DevicePrinterPort>(directory / kDefaultPrinterName,
                                               kDefaultPrinterName);
  }
  if (*configured == kPrintCommandMark) {
    // For "|lp -o raw" the port gets "lp -o raw" and then the whole setting.
    return std::make_unique<CommandPrinterPort>(configured + 1, configured);
  }
  // Unlike the default name, a configured path is not joined to `directory`.
  return std::make_unique<DevicePrinterPort>(configured, configured);
}

}  // namespace bn
