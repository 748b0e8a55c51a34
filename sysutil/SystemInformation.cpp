#include "sysutil/SystemInformation.h"

#include <algorithm>

#include "platform/ui/MessageBox.h"

namespace bn {
namespace {

constexpr const char* kTitle = " SYSTEM INFORMATION ";
constexpr const char* kButton = " ~D~one ";
constexpr KeyCode kButtonKey = 'D';

// One yes/no line: the words for yes and for no.
struct Answer {
  const char* yes;
  const char* no;
  const char* For(bool answer) const { return answer ? yes : no; }
};

constexpr Answer kGameAdapter{"  You have a game adapter", "  You do not have a game adapter"};
constexpr Answer kSerialPrinter{"  You have a serial printer",
                                "  You do not have a serial printer"};
// The negative line has no article; that is how the box has always read.
constexpr Answer kCoprocessor{"  You have a math coprocessor",
                              "  You do not have math coprocessor"};
constexpr Answer kMonitor{"  Your monitor is COLOR", "  Your monitor is MONOCHROME"};

template <typename Number>
std::string Line(const char* label, Number value) {
  return label + std::to_string(value);
}

}  // namespace

std::vector<std::string> SystemInformationLines(const MachineFacts& facts, bool colourDisplay) {
  // Counted as the equipment list always counted them, one above its drive
  // bits: no drive at all still reads as one.
  const unsigned floppyDrives = std::max(1u, facts.floppyDrives);
  return {
      "        EQUIPMENT",
      Line("  Machine ID: ", facts.machineId),
      Line("  Parallel Ports: ", facts.parallelPorts),
      Line("  Serial Ports: ", facts.serialPorts),
      Line("  Floppy Drives: ", floppyDrives),
      "  ROM date: " + facts.romDate,
      "",
      "         MEMORY",
      Line("  Base Memory: ", static_cast<int>(facts.baseMemory)),
      Line("  Expanded Memory : ", facts.expandedMemory),
      Line("  Extended Memory : ", facts.extendedMemory),
      "",
      "        OTHERS",
      kGameAdapter.For(facts.gameAdapter),
      kSerialPrinter.For(facts.serialPrinter),
      kCoprocessor.For(facts.mathCoprocessor),
      kMonitor.For(colourDisplay),
      "",
  };
}

void ShowSystemInformation(Context& context) {
  const MachineFacts facts = context.machineInfo ? context.machineInfo->Read() : MachineFacts{};
  MessageBox box(context.console, kTitle);
  for (std::string& line : SystemInformationLines(facts, context.console.IsColourDisplay())) {
    box.AddLine(std::move(line));
  }
  box.SetButton(kButton, kButtonKey);
  box.Show();
}

}  // namespace bn
