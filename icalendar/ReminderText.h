#pragma once
// Reminder texts are CP437 bytes, as typed; calendars carry UTF-8. These are
// the two directions between them.

#include <cstddef>
#include <string>
#include <string_view>

namespace bn {

// Every byte as the glyph the screen shows for it, so nothing is lost and no
// control character reaches a calendar.
std::string Cp437ToUtf8(std::string_view text);

// At most `maxChars` bytes, each the CP437 byte of one character; a character
// that a reminder cannot hold (no CP437 form, a control character, a broken
// UTF-8 sequence) becomes "?".
std::string Utf8ToCp437(std::string_view text, std::size_t maxChars);

}  // namespace bn
