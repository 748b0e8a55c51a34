/*
 * Lays a notice over the bottom row between Begin and End, and lets the waiting code poll GiveUp
 * for Esc.
 */
#include "platform/ui/PrintWaitLine.h"

#include <string>

#include "platform/ui/Console.h"

namespace bn {
namespace {

constexpr int kRow = Screen::kHeight;
constexpr TextAttribute kLineColour = attr::Make(colour::kWhite, colour::kRed);

}  // namespace

void PrintWaitLine::Begin() {
  Screen& screen = console_.GetScreen();
  saved_ = screen.Save();
  std::string line = std::string(" ") + kPrintWaitText;
  line.resize(Screen::kWidth, ' ');
  screen.WriteAt(1, kRow, kLineColour, line);
  console_.Refresh();
}

bool PrintWaitLine::GiveUp() {
  Terminal& terminal = console_.GetTerminal();
  // WaitEvent is called only when an event is there, so polling does not hold up the wait for the
  // print command.
  while (terminal.EventWaiting()) {
    if (terminal.WaitEvent().code == key::kEsc) return true;
  }
  return false;
}

void PrintWaitLine::End() {
  console_.GetScreen().Restore(saved_);
  console_.Refresh();
}

}  // namespace bn
