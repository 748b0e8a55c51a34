#include "icalendar/ReminderText.h"

#include <cstdint>

#include "platform/screen/Cp437.h"
#include "platform/screen/Cp437Encoder.h"

namespace bn {
namespace {

constexpr char kNoSuchCharacter = '?';

// One code point from the front of `text`, which it consumes; nothing valid
// (a stray continuation byte, a cut or overlong sequence, a surrogate) takes
// one byte and gives a value no table holds.
char32_t NextCodePoint(std::string_view& text) {
  constexpr char32_t kInvalid = 0xFFFFFFFF;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    text.remove_prefix(1);
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    text.remove_prefix(1);
    return kInvalid;
  }
  if (text.size() < length) {
    text.remove_prefix(1);
    return kInvalid;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) {
      text.remove_prefix(1);
      return kInvalid;
    }
    c = (c << 6) | (next & 0x3F);
  }
  text.remove_prefix(length);
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kInvalid;
  return c;
}

}  // namespace

std::string Cp437ToUtf8(std::string_view text) {
  static const Cp437Encoder utf8 = Cp437Encoder::ForCharset("UTF-8");
  return utf8.Encode(text);
}

std::string Utf8ToCp437(std::string_view text, std::size_t maxChars) {
  std::string out;
  while (!text.empty() && out.size() < maxChars) {
    const std::optional<std::uint8_t> byte = UnicodeToCp437(NextCodePoint(text));
    out += byte ? static_cast<char>(*byte) : kNoSuchCharacter;
  }
  return out;
}

}  // namespace bn
