#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>

#include "platform/screen/Cp437.h"

namespace bn {
namespace {

// The C library's own converter is an independent source for the upper half;
// it knows the control bytes only as controls, so their pictures stand here.
char32_t LibraryCp437(std::uint8_t byte) {
  // Naming the byte order keeps iconv from putting a byte order mark before the character.
  iconv_t cd = iconv_open("UTF-32LE", "IBM437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char in = static_cast<char>(byte);
  unsigned char out[8] = {};
  // iconv moves these pointers and lowers the counts as it converts, so it needs variables of its
  // own to change.
  char* inPtr = &in;
  char* outPtr = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1, outLeft = sizeof out;
  const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) return 0;
  // Joins the bytes lowest first: 0xB0 comes out as 91 25 00 00, which gives 0x2591.
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

TEST(Cp437Test, UpperHalfAgreesWithTheCLibrarysCodePage) {
  // A missing converter makes the helper return 0 for every byte; stopping here gives one clear
  // message instead of 128 wrong ones.
  ASSERT_EQ(LibraryCp437(0xB0), U'░') << "the IBM437 converter is missing";
  for (int b = 128; b < 256; ++b) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(b)),
              LibraryCp437(static_cast<std::uint8_t>(b)))
        << "byte " << b;
  }
}

TEST(Cp437Test, ControlBytesShowThePcPicturesAndZeroShowsBlank) {
  // The place in the string is the byte value, so the blank in front belongs to byte 0.
  const char32_t pictures[] = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
  for (int b = 0; b < 32; ++b) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(b)), pictures[b]) << "byte " << b;
  }
  EXPECT_EQ(Cp437ToUnicode(127), U'⌂');
  for (int b = 32; b < 127; ++b)
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(b)), char32_t(b));
}

TEST(Cp437Test, EveryPrintableByteIsTypedBackAsItself) {
  for (int b = 32; b < 256; ++b) {
    // Byte 127 shows as a house, which is refused as typed text, so it has no way back.
    if (b == 127) continue;
    const auto typed = UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(b)));
    ASSERT_TRUE(typed.has_value()) << "byte " << b;
    EXPECT_EQ(*typed, b);
  }
}

TEST(Cp437Test, CharactersWithoutAPrintableFormAreRefused) {
  const char32_t refused[] = {
      0,      1,        9,     13,      27,  // controls are keys, not text
      0x7F,   0x80,     0x9F,                // DEL and the C1 controls
      U'☺',   U'♥',     U'⌂',                // pictures of control bytes
      U'€',   U'ŋ',     U'中', 0x1F600,      // not in the code page
      0xFFFD, 0x110000,
  };
  // The plus turns the character into a plain number, so that its code is printed.
  for (char32_t c : refused) EXPECT_FALSE(UnicodeToCp437(c).has_value()) << std::hex << +c;
}

// On a terminal without Unicode every cell still shows one printable ASCII
// character, never a control byte or an 8-bit one.
TEST(Cp437Test, EveryByteHasAnAsciiStandIn) {
  for (int b = 0; b < 256; ++b) {
    const char c = Cp437ToAscii(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(c >= 32 && c <= 126) << "byte " << b;
    if (b >= 32 && b < 127) {
      EXPECT_EQ(c, static_cast<char>(b)) << "ASCII stands for itself";
    }
  }
  struct Case {
    std::uint8_t byte;
    char ascii, lineDrawing;
  };
  // Single and double lines share a line-drawing character: 196 and 205 both give 'q'. Their ASCII
  // forms still differ, '-' and '='.
  const Case cases[] = {
      {130, 'e', 0},   {154, 'U', 0},   {225, 'B', 0},   {0, ' ', 0},     {127, '^', 0},
      {196, '-', 'q'}, {205, '=', 'q'}, {179, '|', 'x'}, {186, '|', 'x'}, {218, '+', 'l'},
      {201, '+', 'l'}, {191, '+', 'k'}, {187, '+', 'k'}, {192, '+', 'm'}, {200, '+', 'm'},
      {217, '+', 'j'}, {188, '+', 'j'}, {195, '+', 't'}, {180, '+', 'u'}, {194, '+', 'w'},
      {193, '+', 'v'}, {197, '+', 'n'}, {216, '+', 'n'}, {176, ':', 'a'}, {178, '#', 'a'},
      {219, '#', '0'}, {223, '-', 'o'}, {241, '+', 'g'}, {248, 'o', 'f'}, {16, '>', '+'},
      {31, 'v', '.'},  {251, '*', 0},   {254, '#', 0},   {'A', 'A', 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToAscii(c.byte), c.ascii) << "byte " << int(c.byte);
    EXPECT_EQ(Cp437ToLineDrawing(c.byte), c.lineDrawing) << "byte " << int(c.byte);
  }
}

TEST(Cp437Test, EveryBoxDrawingByteHasALineDrawingCharacter) {
  for (int b = 128; b < 256; ++b) {
    const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    // The range takes in the corners and crossings that mix single and double lines; shades and
    // blocks such as 0x2591 lie above it.
    if (glyph >= U'─' && glyph <= U'╬') {
      EXPECT_NE(Cp437ToLineDrawing(static_cast<std::uint8_t>(b)), 0) << "byte " << b;
    }
  }
}

}  // namespace
}  // namespace bn
