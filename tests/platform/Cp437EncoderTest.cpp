// Converting stored code page 437 text for output: the encoder moves runs of
// printable ASCII eight bytes at a time, and must come out exactly as the
// glyph-by-glyph conversion wherever in a run an odd byte stands.

#include <gtest/gtest.h>

#include <string>

#include "platform/screen/Cp437Encoder.h"

namespace bn {
namespace {

std::string EncodedAtOnce(const Cp437Encoder& encoder, const std::string& bytes) {
  std::string out(bytes.size() * Cp437Encoder::kMaxBytesPerByte, '\0');
  out.resize(encoder.Encode(bytes, out.data()));
  return out;
}

std::string EncodedByteByByte(const Cp437Encoder& encoder, const std::string& bytes) {
  std::string out;
  for (const char c : bytes) out += EncodedAtOnce(encoder, std::string(1, c));
  return out;
}

TEST(Cp437EncoderTest, EveryByteAtEveryPlaceOfARunComesOutAsOnItsOwn) {
  for (const char* charset : {"UTF-8", "ANSI_X3.4-1968", "ISO-8859-1"}) {
    const Cp437Encoder encoder = Cp437Encoder::ForCharset(charset);
    // The edges of printable ASCII stand beside the odd byte, so that a
    // borrow or a carry out of its place would show in theirs.
    const std::string run = " ~ ~ ~ ~ ~ ~ ~ ~ ";
    for (int b = 0; b < 256; ++b) {
      for (std::size_t place = 0; place < run.size(); ++place) {
        std::string bytes = run;
        bytes[place] = static_cast<char>(b);
        ASSERT_EQ(EncodedAtOnce(encoder, bytes), EncodedByteByByte(encoder, bytes))
            << charset << ": byte " << b << " at " << place;
      }
    }
  }
}

TEST(Cp437EncoderTest, PrintableAsciiIsItselfAndControlsArePictures) {
  const Cp437Encoder utf8 = Cp437Encoder::ForCharset("UTF-8");
  EXPECT_EQ(EncodedAtOnce(utf8, "Dentist at 9:05, room 12"), "Dentist at 9:05, room 12");
  // ESC [ 2 J typed by hand shows as its picture and never clears a screen.
  EXPECT_EQ(EncodedAtOnce(utf8, "caf\x82 \x1b[2J \xab price"), "café ←[2J ½ price");
}

}  // namespace
}  // namespace bn
