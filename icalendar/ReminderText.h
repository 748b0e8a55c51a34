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

// A calendar's text as a reminder's: a line break or a tab is a blank,
// typographic dashes and quotes are "-", "'" and '"', what else code page 437
// lacks is "?"; a text longer than `maxChars` is cut after the last word that
// ends in its last ten characters, or at `maxChars` when none does.
struct ReminderText {
  std::string text;
  bool changed = false;  // anything replaced or cut
};
ReminderText ToReminderText(std::string_view utf8, std::size_t maxChars);

}  // namespace bn
