#include "platform/screen/Cp437Encoder.h"

#include <iconv.h>
#include <langinfo.h>

#include <string>

#include "platform/screen/Cp437.h"

namespace bn {
namespace {

constexpr char kStandIn = '?';

bool IsUtf8Name(std::string_view charset) {
  return charset == "UTF-8" || charset == "utf-8" || charset == "UTF8" || charset == "utf8";
}

// A terminal acts on C0 controls, DEL, and in an 8-bit set the C1 controls
// (0x9B is a one-byte CSI): none of them may come out of a conversion.
bool IsSafeForTerminal(std::string_view bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0x9F)) return false;
  }
  return true;
}

class Converter {
 public:
  explicit Converter(const std::string& charset)
      : cd_(iconv_open((charset + "//TRANSLIT").c_str(), "UTF-8")) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The glyph in the target set, or empty when it has none.
  std::string Convert(const std::string& utf8) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
    char buffer[16];
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    if (iconv(cd_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) return {};
    // Back to the initial shift state, so that every glyph stands alone.
    if (iconv(cd_, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) return {};
    return std::string(buffer, out);
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string Utf8Of(char32_t codePoint) {
  std::string out;
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    // Every glyph of the code page lies in the Basic Multilingual Plane.
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return out;
}

Cp437Encoder Cp437Encoder::ForLocale() {
  const char* codeset = nl_langinfo(CODESET);
  return ForCharset(codeset != nullptr ? codeset : "ANSI_X3.4-1968");
}

Cp437Encoder Cp437Encoder::ForCharset(std::string_view charset) {
  Cp437Encoder encoder;
  encoder.utf8_ = IsUtf8Name(charset);
  Converter converter{std::string(charset)};
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    std::string bytes;
    if (byte >= 0x20 && byte <= 0x7E) {
      bytes = std::string(1, static_cast<char>(byte));
    } else {
      bytes = Utf8Of(Cp437ToUnicode(byte));
      if (!encoder.utf8_) {
        bytes = converter.ok() ? converter.Convert(bytes) : std::string();
        // A transliteration may come out as several characters ("1/2" for
        // one half); those past the room of one glyph, or unsafe, become ?.
        if (bytes.empty() || bytes.size() > kMaxBytesPerByte || !IsSafeForTerminal(bytes)) {
          bytes = std::string(1, kStandIn);
        }
      }
    }
    Glyph& glyph = encoder.glyphs_[byte];
    glyph.size = static_cast<std::uint8_t>(bytes.size());
    bytes.copy(glyph.bytes, bytes.size());
  }
  return encoder;
}

std::string Cp437Encoder::Encode(std::string_view bytes) const {
  std::string out(bytes.size() * kMaxBytesPerByte, '\0');
  out.resize(Encode(bytes, out.data()));
  return out;
}

}  // namespace bn
