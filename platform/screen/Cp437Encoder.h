#pragma once
// Stored text is code page 437, as typed on the screen. Written to a terminal
// or a pipe it must come out in the reader's own character set, and a control
// byte must show as the picture the screen shows for it, never reach the
// terminal as a control: a hand-edited ESC [ 2 J in a file would clear it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace bn {

// A character of the Basic Multilingual Plane in UTF-8.
std::string Utf8Of(char32_t codePoint);

class Cp437Encoder {
 public:
  // The most bytes one stored byte becomes.
  static constexpr std::size_t kMaxBytesPerByte = 4;

  // For the character set of the LC_CTYPE locale in force (call setlocale
  // first). UTF-8 gives every glyph; another set gives what it can represent
  // of each, else its transliteration, else "?".
  static Cp437Encoder ForLocale();
  static Cp437Encoder ForCharset(std::string_view charset);

  bool IsUtf8() const { return utf8_; }

  // Whether every byte is printable ASCII (0x20 .. 0x7E): one column wide,
  // and itself in every character set.
  static bool IsPrintableAscii(std::string_view bytes) {
    std::size_t i = 0;
    for (std::uint64_t word = 0; i + 8 <= bytes.size(); i += 8) {
      std::memcpy(&word, bytes.data() + i, 8);
      if (!AllPrintableAscii(word)) return false;
    }
    for (; i < bytes.size(); ++i) {
      if (bytes[i] < 0x20 || bytes[i] > 0x7E) return false;
    }
    return true;
  }

  // Writes the encoding of `bytes` at `out`, which has room for
  // kMaxBytesPerByte bytes per byte given; gives the number written.
  std::size_t Encode(std::string_view bytes, char* out) const {
    char* at = out;
    const char* from = bytes.data();
    const char* const end = from + bytes.size();
    while (from != end) {
      // Printable ASCII, most of any text, is itself in every character set:
      // eight such bytes go across in one move.
      std::uint64_t word = 0;
      if (end - from >= 8 && (std::memcpy(&word, from, 8), AllPrintableAscii(word))) {
        std::memcpy(at, from, 8);
        at += 8;
        from += 8;
        continue;
      }
      const Glyph& glyph = glyphs_[static_cast<std::uint8_t>(*from++)];
      // A fixed four-byte copy, then a step by the glyph's true length.
      for (std::size_t i = 0; i < kMaxBytesPerByte; ++i) at[i] = glyph.bytes[i];
      at += glyph.size;
    }
    return static_cast<std::size_t>(at - out);
  }
  std::string Encode(std::string_view bytes) const;

 private:
  struct Glyph {
    std::uint8_t size = 0;
    char bytes[kMaxBytesPerByte] = {};
  };

  Cp437Encoder() = default;

  // Whether each of the eight bytes lies in 0x20 .. 0x7E: none below 0x20
  // (taking 0x20 borrows into its top bit) and none above 0x7E (adding 1
  // carries into it), the top bit clear in all.
  static constexpr bool AllPrintableAscii(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kTops = 0x8080808080808080;
    return (((word - 0x20 * kOnes) | (word + kOnes) | word) & kTops) == 0;
  }

  std::array<Glyph, 256> glyphs_{};
  bool utf8_ = false;
};

}  // namespace bn
