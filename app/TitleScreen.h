#pragma once
// The title screen shown once at start-up: a framed page rising from the
// bottom, the name and a large "3.0", and on a colour display the banner's
// asterisks flickering in colour until a key is pressed.

#include <cstdint>

namespace bn {

class Console;

// Returns after one key or mouse press, which it consumes. `seed` starts the
// flicker's random columns and colours.
void ShowTitleScreen(Console& console, std::uint32_t seed);
// As above with a seed from the system's random source.
void ShowTitleScreen(Console& console);

}  // namespace bn
