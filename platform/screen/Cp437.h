#pragma once
// Code page 437, the character set of the PC text screen, as Unicode: what a
// terminal shows for each cell byte, and which byte a typed character stands
// for.

#include <cstdint>
#include <optional>

namespace bn {

// The glyph a cell byte shows: byte 0 a space, 1-31 and 127 the PC's pictures
// (smileys, card suits, arrows, the house), 128-255 the accented letters, box
// drawing, shades, Greek and mathematical signs.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The byte a typed character stands for, or nothing when code page 437 has no
// such character. Only printable bytes (32-126, 128-255) are ever given: the
// pictures of the control bytes would arrive as control keys (a typed smiley
// as Ctrl-A), and control characters are keys, not text.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);

}  // namespace bn
