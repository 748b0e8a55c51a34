#include "icalendar/ReminderText.h"

#include <algorithm>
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

namespace {

// What stands in for a character that code page 437 lacks, when it is not "?".
char32_t StandIn(char32_t c) {
  switch (c) {
    case U'\n':
    case U'\r':
    case U'\t':
      return U' ';
    case 0x2010:  // hyphen .. horizontal bar
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212:  // minus sign
      return U'-';
    case 0x2018:  // single quotes and the prime
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032:
      return U'\'';
    case 0x201C:  // double quotes and the double prime
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033:
      return U'"';
    default:
      return c;
  }
}

constexpr std::size_t kWordSearch = 10;

}  // namespace

ReminderText ToReminderText(std::string_view utf8, std::size_t maxChars) {
  ReminderText result;
  std::string& out = result.text;
  // Most texts are plain ASCII, which stands for itself: taken at once, as
  // far as it goes.
  std::size_t plain = 0;
  const std::size_t most = std::min(utf8.size(), maxChars + 1);
  while (plain < most && utf8[plain] >= 0x20 && utf8[plain] <= 0x7E) ++plain;
  out.assign(utf8.substr(0, plain));
  utf8.remove_prefix(plain);
  while (!utf8.empty() && out.size() <= maxChars) {
    const char32_t c = NextCodePoint(utf8);
    const char32_t shown = StandIn(c);
    const std::optional<std::uint8_t> byte = UnicodeToCp437(shown);
    if (shown != c || !byte) result.changed = true;
    out += byte ? static_cast<char>(*byte) : kNoSuchCharacter;
  }
  if (out.size() > maxChars) {
    result.changed = true;
    // Cut after a word: at a blank within the last characters that fit.
    std::size_t cut = maxChars;
    for (std::size_t i = maxChars; i + kWordSearch >= maxChars && i > 0; --i) {
      if (out[i] == ' ') {
        cut = i;
        break;
      }
    }
    out.resize(cut);
    while (!out.empty() && out.back() == ' ' && cut != maxChars) out.pop_back();
  }
  return result;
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
