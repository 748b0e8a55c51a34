/*
 * Paints the fixed background beneath the menu, as three fills that together cover rows 1 to 25,
 * with the hint on top.
 */
#include "app/MainScreen.h"

#include "platform/ui/Console.h"
#include "platform/ui/ScreenColours.h"

namespace bn {
namespace {

constexpr std::uint8_t kLightShade = 176;
constexpr TextAttribute kFieldColour = screen_colour::kWhiteOnBlack;
constexpr TextAttribute kRowColour = screen_colour::kWhiteOnBlue;
constexpr int kHintColumn = 19;
constexpr int kHintRow = 20;
constexpr const char* kHint = "Press <F1> anytime to get On-Line Help";

}  // namespace

void DrawMainScreen(Console& console) {
  Screen& s = console.GetScreen();
  s.FillArea(1, 2, Screen::kWidth, 24, kFieldColour, kLightShade);
  s.FillArea(1, 1, Screen::kWidth, 1, kRowColour, ' ');
  s.FillArea(1, 25, Screen::kWidth, 25, kRowColour, ' ');
  // Row 20 lies inside the shaded field, so the hint must follow that fill.
  s.WriteAt(kHintColumn, kHintRow, kRowColour, kHint);
}

}  // namespace bn
