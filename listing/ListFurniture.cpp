/*
 * Paints the fixed surroundings of a list window. The order counts: the two fills cover the whole
 * width, so the double line and the hints must be drawn after them to stay visible.
 */
#include "listing/ListFurniture.h"

#include "platform/ui/ScreenColours.h"

namespace bn {
namespace {

constexpr std::uint8_t kLightShade = 176;
constexpr TextAttribute kShadeAttr = screen_colour::kWhiteOnBlack;
constexpr TextAttribute kBlankAttr = screen_colour::kBlackOnBlack;
constexpr TextAttribute kLineAttr = screen_colour::kRedOnBlack;
constexpr int kLastShadeRow = 21;
constexpr int kLineRow = 22;

}  // namespace

void ListFurniture::Draw(Screen& screen) const {
  screen.FillArea(1, 1, Screen::kWidth, kLastShadeRow, kShadeAttr, kLightShade);
  screen.FillArea(1, kLineRow, Screen::kWidth, Screen::kHeight, kBlankAttr, ' ');
  screen.HorizLine(1, Screen::kWidth, kLineRow, kLineAttr, LineStyle::kDouble);
  for (const Hint& hint : hints) screen.WriteAt(hint.x, hint.y, hint.attr, hint.text);
}

}  // namespace bn
