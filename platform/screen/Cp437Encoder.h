#pragma once
// Stored text is code page 437, as typed on the screen. Written to a terminal
// or a pipe it must come out in the reader's own character set, and a control
// byte must show as the picture the screen shows for it, never reach the
// terminal as a control: a hand-edited ESC [ 2 J in a file would clear it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bn {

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

  // Writes the encoding of `bytes` at `out`, which has room for
  // kMaxBytesPerByte bytes per byte given; gives the number written.
  std::size_t Encode(std::string_view bytes, char* out) const {
    char* at = out;
    for (const char c : bytes) {
      const Glyph& glyph = glyphs_[static_cast<std::uint8_t>(c)];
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

  std::array<Glyph, 256> glyphs_{};
  bool utf8_ = false;
};

}  // namespace bn
