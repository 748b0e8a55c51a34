#pragma once
// The wait for a print command that is slow to end, shown on the bottom row:
// one line saying so and that Esc gives up. Any other key is dropped, and the
// hot keys are not called: printing is under way.

#include "platform/os/PrinterPort.h"
#include "platform/screen/Screen.h"

namespace bn {

class Console;

inline constexpr const char* kPrintWaitText = "Waiting for the print command... (Esc gives up)";

class PrintWaitLine final : public PrintWait {
 public:
  explicit PrintWaitLine(Console& console) : console_(console) {}

  void Begin() override;
  bool GiveUp() override;
  void End() override;

 private:
  Console& console_;
  Screen::State saved_;
};

}  // namespace bn
