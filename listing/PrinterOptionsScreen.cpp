/*
 * Opens one print job, resets the printer, and lets the user choose print modes, margins and page
 * length in a form. Tables drive it: the boxes and number fields are built from kBoxes and
 * kNumbers, and the answers are read back by the same positions. The chosen values become one byte
 * string, which is written after the reset. That order matters, because a setting left at its
 * default is not sent and counts on the reset.
 */
#include "listing/PrinterOptionsScreen.h"

#include <string_view>
#include <utility>
#include <vector>

#include "platform/os/PrinterPort.h"
#include "platform/ui/InputForm.h"
#include "platform/ui/PlacedText.h"
#include "platform/ui/PrinterReadiness.h"
#include "platform/ui/ScreenColours.h"

namespace bn {
namespace {

constexpr std::string_view kReset = "\x1b@";
constexpr std::string_view kLineEnd = "\r\n";

constexpr TextAttribute kBoxColour = screen_colour::kWhiteOnRed;
constexpr TextAttribute kTitleColour = screen_colour::kWhiteOnBlue;
constexpr TextAttribute kHintColour = screen_colour::kLightGreyOnRed;
constexpr TextAttribute kNoteColour = screen_colour::kWhiteOnBlack;

constexpr PlacedText kTexts[] = {
    {15, 5, kTitleColour, " PRINTER OPTIONS "},
    {15, 7, kHintColour, "PRESS <TAB> TO MOVE TO A DIFFERENT FIELD"},
    {9, 13, kHintColour, "PRESS <SPACEBAR> TO CHOOSE"},
    {0, 23, kNoteColour, "( Choosing this option automatically resets the printer )"},
};
constexpr Rect kFrame{5, 5, 58, 20};

constexpr Rect kOptionsGroup{9, 9, 33, 12};
constexpr const char* kOptionsTitle = "OPTIONS";
// The order matters twice: Checked(0) to Checked(2) follow it, and those results initialise the
// first three members of PrinterOptions by position.
constexpr const char* kBoxes[] = {"~C~ompressed ", "~N~ear letter quality", "~D~ouble print"};

// A margin or the page length: its field, the value the printer already
// has, and the accepted range.
struct NumberOption {
  int x, y;
  const char* label;
  long PrinterOptions::*value;
  long min, max;
};
constexpr int kNumberWidth = 3;
constexpr NumberOption kNumbers[] = {
    {52, 10, "RIGHT MARGIN", &PrinterOptions::rightMargin, 2, 137},
    {52, 12, "LEFT MARGIN", &PrinterOptions::leftMargin, 0, 133},
    {52, 14, "PAGE LENGTH", &PrinterOptions::pageLength, 1, 127},
};

constexpr int kOkX = 30, kOkY = 18;
constexpr const char* kOkCaption = "   ~O~k    ";

const std::vector<std::pair<KeyCode, FormAction>> kFormKeys = {
    {key::kF10, FormAction::kFinish},
    {key::kTab, FormAction::kNextItem},
    {key::kShiftTab, FormAction::kPreviousItem},
    {key::kEsc, FormAction::kEscape},
};
const std::pair<KeyCode, FormAction> kHotKeys[] = {
    {key::kLeft, FormAction::kPreviousItem},
    {key::kRight, FormAction::kNextItem},
};

// The mode codes in the order they are sent, with the box that asks for each.
struct ModeCode {
  bool PrinterOptions::*set;
  std::string_view code;
};
const ModeCode kModeCodes[] = {
    {&PrinterOptions::compressed, "\x0f"},
    {&PrinterOptions::nearLetterQuality, std::string_view("\x1bx\x01", 3)},
    {&PrinterOptions::doublePrint, "\x1bG"},
};
struct NumberCode {
  long PrinterOptions::*value;
  std::string_view code;
};
// The page length code is split into two literals because C is a hexadecimal digit: joined, the
// escape would read as \x1bC, which does not fit a char. Q and l are not such digits.
const NumberCode kNumberCodes[] = {
    {&PrinterOptions::rightMargin, "\x1bQ"},
    {&PrinterOptions::leftMargin, "\x1bl"},
    {&PrinterOptions::pageLength,
     "\x1b"
     "C"},
};

void DrawFurniture(Screen& screen) {
  // The box goes first, since three of the texts lie on or inside it and filling it afterwards
  // would cover them.
  screen.FillBox(kFrame.x1, kFrame.y1, kFrame.x2, kFrame.y2, kBoxColour, LineStyle::kSingle);
  WriteTexts(screen, kTexts);
}

}  // namespace

std::string PrinterOptionCodes(const PrinterOptions& options) {
  const PrinterOptions defaults;
  std::string bytes;
  for (const ModeCode& m : kModeCodes) {
    if (!(options.*m.set)) continue;
    bytes += m.code;
    bytes += kLineEnd;
  }
  for (const NumberCode& n : kNumberCodes) {
    if (options.*n.value == defaults.*n.value) continue;
    bytes += n.code;
    // The value goes as one raw byte, not as digits, so the limits in kNumbers must stay within
    // 255. A right margin of 80 gives ESC, Q, 0x50, CR, LF; 76 is the default and gives nothing.
    bytes += static_cast<char>(static_cast<unsigned char>(options.*n.value));
    bytes += kLineEnd;
  }
  return bytes;
}

void PrinterOptionsScreen(Context& context) {
  Console& console = context.console;
  PrinterPort& printer = context.printer;
  Screen& screen = console.GetScreen();
  screen.FillArea(1, 1, Screen::kWidth, Screen::kHeight, 0, ' ');
  // The whole visit is one printout: the reset and what follows it.
  PrinterJob job(printer);
  EnsurePrinterReady(console, printer, false);
  printer.Write(kReset);

  const PrinterOptions defaults;
  InputForm form(console);
  form.SetControlKeys(kFormKeys);
  for (const auto& [code, action] : kHotKeys) form.AddHotKey(code, action);
  CheckBoxGroup& boxes = form.AddCheckBoxGroup(kOptionsGroup, kOptionsTitle);
  for (const char* box : kBoxes) boxes.AddBox(box);
  // Pointers to fields added to the form, in the order of kNumbers; after Run the same index pairs
  // each field with its member.
  std::vector<NumberField*> numbers;
  for (const NumberOption& n : kNumbers) {
    numbers.push_back(&form.AddNumberField(FieldPlace{n.x, n.y, n.label, {}}, kNumberWidth, n.min,
                                           n.max, std::to_string(defaults.*n.value)));
  }
  form.AddButton(kOkX, kOkY, kOkCaption, kFormFinish, key::Alt('O'));
  DrawFurniture(screen);

  EnsurePrinterReady(console, printer, false);
  // Any other result sends no codes, so the printer stays as the reset left it.
  if (form.Run() == kFormFinish) {
    PrinterOptions chosen{boxes.Checked(0), boxes.Checked(1), boxes.Checked(2)};
    for (std::size_t i = 0; i < numbers.size(); ++i)
      chosen.*kNumbers[i].value = numbers[i]->Value();
    printer.Write(PrinterOptionCodes(chosen));
  }
  EnsurePrinterReady(console, printer, false);
}

}  // namespace bn
