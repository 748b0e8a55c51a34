// A small program on the real terminal backend for the end-to-end tests: it
// draws a test card of known cells, then logs the code of every event it
// gets. Keys: q ends it normally, f ends it through the fatal I/O error path,
// ! and * as a bug would: abort() and a write where no write may go.

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/backend/ncurses/NcursesTerminal.h"
#include "platform/os/Fatal.h"
#include "platform/ui/Console.h"

namespace bn {
namespace {

// Where the test card puts things; the tests look for exactly these.
constexpr int kCardRight = 40, kCardBottom = 9;
constexpr TextAttribute kFrameAttr = attr::Make(colour::kWhite, colour::kBlue);
constexpr TextAttribute kTitleAttr = attr::Make(colour::kYellow, colour::kBlue);
constexpr TextAttribute kInsideAttr = attr::Make(colour::kLightGrey, colour::kBlue);
constexpr const char* kTitle = " E2E DRIVER ";
constexpr int kGlyphRow = 3, kPictureRow = 4, kControlRow = 5, kColourRow = 7;
constexpr int kBackgroundRow = 8;
constexpr int kLogTop = 12, kLogBottom = 22, kLogRight = 40;
constexpr int kReadyRow = 24;
constexpr const char* kReady = "Ready";
constexpr int kCursorX = 10, kCursorY = 24;
constexpr Cell kCornerCell{254, attr::Make(colour::kWhite, colour::kRed)};
constexpr const char* kFinished = "e2e_driver: finished";
constexpr const char* kFatalPlace = "E2E DRIVER";

void DrawTestCard(Screen& screen) {
  screen.TitledBox(1, 1, kCardRight, kCardBottom, LineStyle::kDouble, kFrameAttr, kTitleAttr,
                   kInsideAttr, kTitle);
  screen.DrawBox(42, 1, 79, kCardBottom, attr::Make(colour::kLightCyan, colour::kBlack),
                 LineStyle::kSingle);
  // Shades, blocks and lines at columns 3.., then "é" after them.
  const std::uint8_t glyphs[] = {176, 177, 178, 219, 220, 223, 254, 196, 205, 179, 186, 130};
  for (int i = 0; i < static_cast<int>(sizeof glyphs); ++i) {
    screen.PutChar(3 + i, kGlyphRow, glyphs[i], kInsideAttr);
  }
  // The pictures of bytes 1-31 and 127 at columns 3..34.
  for (int b = 1; b < 32; ++b) {
    screen.PutChar(2 + b, kPictureRow, static_cast<std::uint8_t>(b), kInsideAttr);
  }
  screen.PutChar(34, kPictureRow, 127, kInsideAttr);
  // Bytes that a terminal would take as commands if they were sent raw:
  // Esc, CSI (155) and BEL, followed by text that an injected sequence would
  // swallow.
  screen.WriteAt(3, kControlRow, 0, "\x1b[2J\x9b\x07<-raw");
  // The sixteen foregrounds on black, then blinking text.
  for (int fg = 0; fg < 16; ++fg) {
    screen.PutChar(3 + fg, kColourRow, 'X', attr::Make(fg, colour::kBlack));
  }
  screen.WriteAt(20, kColourRow, attr::Make(colour::kYellow, colour::kBlack, true), "BLINK");
  for (int bg = 0; bg < 8; ++bg) {
    screen.PutChar(3 + bg, kBackgroundRow, 'o', attr::Make(colour::kWhite, bg));
  }
  screen.Put(Screen::kWidth, Screen::kHeight, kCornerCell);
  screen.WriteAt(1, kReadyRow, 0, kReady);
  screen.SetTextArea({1, kLogTop, kLogRight, kLogBottom});
}

std::string LogLine(int count, const InputEvent& event) {
  std::string line = "#" + std::to_string(count) + ": " + std::to_string(event.code);
  if (event.code == key::kMouseClick) {
    line += " at " + std::to_string(event.x) + "," + std::to_string(event.y);
  }
  return line;
}

// A page that may not be touched: a write there faults for real, where a
// null pointer would first be caught by the sanitizers' own checks.
void* ProtectedPage() {
  return ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
}

void Run() {
  NcursesTerminal terminal;
  Console console(terminal);
  Screen& screen = console.GetScreen();
  DrawTestCard(screen);
  int count = 0;
  for (;;) {
    screen.PlaceCursor(kCursorX, kCursorY);
    const InputEvent event = console.GetInput();
    if (event.code == 'q') return;
    if (event.code == 'f') FatalIoError(ioerr::kDiskWriteError, kFatalPlace);
    if (event.code == '!') std::abort();
    if (event.code == '*') *static_cast<volatile int*>(ProtectedPage()) = 1;
    // Each event on the log's bottom row, the older ones scrolled up.
    screen.GotoXY(1, kLogBottom - kLogTop + 1);
    screen.WriteLine();
    screen.Write(LogLine(++count, event));
  }
}

}  // namespace
}  // namespace bn

int main() {
  bn::Run();
  // The terminal is back in its ordinary mode: plain output works again.
  std::puts(bn::kFinished);
  return 0;
}
