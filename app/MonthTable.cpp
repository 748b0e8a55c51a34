#include "app/MonthTable.h"

#include "platform/ui/Console.h"
#include "platform/ui/ScreenColours.h"
#include "platform/ui/Window.h"

namespace bn {
namespace {

constexpr Rect kFrame{50, 5, 75, 22};  // inside: columns 51-74, rows 6-21
constexpr int kRedBackground = colour::kRed;
// Text colours on the red background: 77, 79 and blinking 205.
constexpr int kHeadingColour = colour::kLightMagenta;
constexpr int kRowColour = colour::kWhite;
constexpr int kPromptColour = colour::kLightMagenta | screen_colour::kBlink;

constexpr const char* kHeading = "MONTH CONVERSION TABLE";
constexpr const char* kMonths[] = {
    " JANUARY   -  01", " FEBRUARY  -  02", " MARCH     -  03", " APRIL     -  04",
    " MAY       -  05", " JUNE      -  06", " JULY      -  07", " AUGUST    -  08",
    " SEPTEMBER -  09", " OCTOBER   -  10", " NOVEMBER  -  11", " DECEMBER  -  12",
};
constexpr const char* kPrompt = "<<PRESS ANY KEY>>";

}  // namespace

void ShowMonthTable(Console& console) {
  Screen& s = console.GetScreen();
  const TextAttribute remembered = s.TextAttr();
  s.SetTextBackground(kRedBackground);

  // The table reads no keys through the toolkit, so its window offers no
  // close mark to click.
  WindowOptions options;
  options.area = kFrame;
  options.frame = LineStyle::kSingle;
  options.closeMark = false;
  Window window(console, options);
  window.Draw();

  // Sixteen lines for the sixteen rows of the text area; the prompt ends
  // without a line break so that nothing scrolls.
  s.SetTextColour(kHeadingColour);
  s.WriteLine(kHeading);
  s.WriteLine();
  s.SetTextColour(kRowColour);
  for (const char* month : kMonths) s.WriteLine(month);
  s.WriteLine();
  s.SetTextColour(kPromptColour);
  s.Write(kPrompt);

  s.CursorOff();
  console.ReadKeyDirect();

  // The window puts back the cells, text area and cursor position; the
  // cursor is then shown in its normal shape, whatever it was before.
  window.Remove();
  s.CursorOn();
  s.SetTextAttr(remembered);
}

}  // namespace bn
