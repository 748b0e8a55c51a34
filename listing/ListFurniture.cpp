#include "listing/ListFurniture.h"

namespace bn {
namespace {

constexpr std::uint8_t kLightShade = 176;
constexpr TextAttribute kShadeAttr = 15;  // white on black
constexpr TextAttribute kBlankAttr = 0;
constexpr TextAttribute kLineAttr = 4;  // red on black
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
