#pragma once
// The system information box of the Special menu: what the machine tells of
// its equipment, memory and display, in one message box that changes nothing.

#include <string>
#include <vector>

#include "platform/os/MachineInfo.h"
#include "platform/ui/Context.h"

namespace bn {

// The box's eighteen lines, in their order: counts and kilobytes in plain
// decimal, the floppy drives at least 1, base memory signed.
std::vector<std::string> SystemInformationLines(const MachineFacts& facts, bool colourDisplay);

// Reads the machine's facts, shows the box until Done (D), Enter or Esc
// closes it, and leaves the screen as it was.
void ShowSystemInformation(Context& context);

}  // namespace bn
