#include "platform/screen/Cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace bn {
namespace {

// Index = the byte. Byte 0 has no picture of its own on the PC: it shows blank.
// Sixteen to a row, as code page charts show them.
// clang-format off
constexpr std::array<char32_t, 256> kGlyphs = {
    // 0-31: the pictures the PC shows for control bytes.
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 32-127: ASCII, with the house in place of DEL.
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 128-175: accented letters, currency, punctuation.
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    // 176-223: shades, box drawing, blocks.
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    // 224-255: Greek and mathematics; 255 is the no-break space.
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};
// clang-format on

using ReverseEntry = std::pair<char32_t, std::uint8_t>;

// The printable upper half sorted by code point, for a binary search.
constexpr std::array<ReverseEntry, 128> MakeReverse() {
  std::array<ReverseEntry, 128> table{};
  for (int b = 128; b < 256; ++b) table[b - 128] = {kGlyphs[b], static_cast<std::uint8_t>(b)};
  std::sort(table.begin(), table.end());
  return table;
}
constexpr std::array<ReverseEntry, 128> kReverse = MakeReverse();

// Stand-ins for the bytes 0-31 and 128-255, sixteen to a row as above; the
// bytes 32-126 stand for themselves, 127 (the house) is "^". A blank in the
// line-drawing rows: no such character.
// clang-format off
constexpr char kLowAscii[] =
    " oo******oo*****"
    "><|!PS_|^v><L-^v";
constexpr char kHighAscii[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--//!<>"
    ":%#|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#_||-"
    "aBGpEoutOOOd8oen"
    "=+><()/~o..*n2# ";
constexpr char kLowLineDrawing[] =
    "    `  ~        "
    "+,      -.+,  -.";
constexpr char kHighLineDrawing[] =
    "                "
    "            }   "
    "                "
    "aaaxuuukkuxkjjjk"
    "mvwtqnttmlvwtqnv"
    "vwwmmllnnjl0s  o"
    "   {            "
    " gzy    f~~     ";
// clang-format on
static_assert(sizeof kLowAscii == 33 && sizeof kHighAscii == 129);
static_assert(sizeof kLowLineDrawing == 33 && sizeof kHighLineDrawing == 129);
constexpr char kHouseAscii = '^';

}  // namespace

char Cp437ToLineDrawing(std::uint8_t byte) {
  const char c = byte < 32     ? kLowLineDrawing[byte]
                 : byte >= 128 ? kHighLineDrawing[byte - 128]
                               : ' ';
  return c == ' ' ? 0 : c;
}

char Cp437ToAscii(std::uint8_t byte) {
  if (byte < 32) return kLowAscii[byte];
  if (byte < 127) return static_cast<char>(byte);
  if (byte == 127) return kHouseAscii;
  return kHighAscii[byte - 128];
}

char32_t Cp437ToUnicode(std::uint8_t byte) {
  return kGlyphs[byte];
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint) {
  if (codePoint >= 0x20 && codePoint <= 0x7E) return static_cast<std::uint8_t>(codePoint);
  const auto it = std::lower_bound(kReverse.begin(), kReverse.end(), ReverseEntry{codePoint, 0});
  if (it != kReverse.end() && it->first == codePoint) return it->second;
  return std::nullopt;
}

}  // namespace bn
