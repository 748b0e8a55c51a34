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

// For a terminal without Unicode: the character of the terminal's own
// line-drawing set that shows a cell byte best, by its letter in the DEC
// special graphics set as terminal descriptions name them ("q" a horizontal
// line, "l" the top-left corner, "a" the checkerboard), or 0 where none does.
// Double lines are drawn single, the shades all as the checkerboard.
char Cp437ToLineDrawing(std::uint8_t byte);
// A printable ASCII character (32-126) that stands in for a cell byte: the
// letter without its accent, "+" for a corner, "-" and "|" for lines. Where
// the terminal lacks the line-drawing character, this is shown instead.
char Cp437ToAscii(std::uint8_t byte);

}  // namespace bn
