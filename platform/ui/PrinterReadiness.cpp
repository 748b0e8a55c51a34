/*
 * Repeats alarm, message and key wait for as long as the printer reports paper out or off line.
 * The key only leads to another status query; it cannot release printing by itself.
 */
#include "platform/ui/PrinterReadiness.h"

#include <string_view>

#include "platform/ui/Console.h"

namespace bn {
namespace {

constexpr int kAlarmHz = 220;
constexpr int kAlarmMs = 400;
constexpr std::string_view kPaperOutMessage = "          ** ADD PAPER TO THE PRINTER **  ";
constexpr std::string_view kOffLineMessage = "           ** PRESS THE ONLINE BUTTON **   ";
constexpr std::string_view kResumePrompt = "           << PRESS ANY KEY TO RESUME >>";

}  // namespace

void EnsurePrinterReady(Console& console, PrinterPort& printer, bool clearScreen) {
  // A file or a print command cannot run out of paper: no need to ask it.
  if (printer.AlwaysReady()) return;
  for (;;) {
    const PrinterStatusCode status = PrinterStatus(printer);
    if (status != PrinterStatusCode::kPaperOut && status != PrinterStatusCode::kOffLine) return;
    Screen& screen = console.GetScreen();
    // Done anew in each round; without it, every further round writes its message again at
    // wherever the cursor then stands.
    if (clearScreen) screen.ClearTextArea();
    console.Tone(kAlarmHz, kAlarmMs);
    screen.WriteLine();
    screen.WriteLine(status == PrinterStatusCode::kPaperOut ? kPaperOutMessage : kOffLineMessage);
    screen.WriteLine(kResumePrompt);
    console.ReadKeyDirect();
  }
}

}  // namespace bn
