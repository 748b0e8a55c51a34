#pragma once
// One character cell of the PC text screen: a CP437 byte and an attribute
// byte (foreground + 16 x background, + 128 blink).

#include <cstdint>

namespace bn {

using TextAttribute = std::uint8_t;

namespace attr {
constexpr TextAttribute Make(int foreground, int background, bool blink = false) {
  return static_cast<TextAttribute>((foreground & 15) | ((background & 7) << 4) |
                                    (blink ? 128 : 0));
}
constexpr int Foreground(TextAttribute a) { return a & 15; }
constexpr int Background(TextAttribute a) { return (a >> 4) & 7; }
constexpr bool Blinks(TextAttribute a) { return (a & 128) != 0; }
}  // namespace attr

// PC colour numbers.
namespace colour {
inline constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5,
                     kBrown = 6, kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9,
                     kLightGreen = 10, kLightCyan = 11, kLightRed = 12, kLightMagenta = 13,
                     kYellow = 14, kWhite = 15;
}

struct Cell {
  std::uint8_t ch = ' ';
  TextAttribute attr = 7;
  bool operator==(const Cell&) const = default;
};

// Inclusive rectangle of cells, columns and rows counted from 1.
struct Rect {
  int x1 = 1, y1 = 1, x2 = 80, y2 = 25;
  int Width() const { return x2 - x1 + 1; }
  int Height() const { return y2 - y1 + 1; }
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
  bool operator==(const Rect&) const = default;
};

}  // namespace bn
