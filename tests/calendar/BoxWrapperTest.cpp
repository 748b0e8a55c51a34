// The month grid's word wrapper: each text broken into the lines of a box,
// by both of its forms (one byte a column, and a width for each byte).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/BoxWrapper.h"

namespace bn {
namespace {

struct Piece {
  std::string text;
  // Columns taken, not bytes: with a glyph three columns wide, "a\xab" is two bytes but uses 4.
  int used;
  bool operator==(const Piece&) const = default;
};

// GoogleTest finds this by its name and argument type. The quotes make trailing blanks visible in
// a failure, and many cases turn on those.
void PrintTo(const Piece& p, std::ostream* os) {
  *os << '"' << p.text << "\" (" << p.used << ')';
}

template <bool kPlain>
std::vector<Piece> Wrapped(const std::string& text, int columns, const GlyphWidths& widths) {
  // The one-byte-a-column form reads ahead of the text, which blanks follow.
  const std::string padded = text + std::string(kWrapReadAhead, ' ');
  // Ends where the text ends, so the blanks behind it can be read ahead but are no part of what is
  // wrapped. It points into padded, which has to outlive the call.
  const std::string_view shown(padded.data(), text.size());
  std::vector<Piece> lines;
  auto sink = [&](const BoxLine& line) {
    // A line arrives as a begin and an end offset into the text, and is copied out here for
    // comparing.
    lines.push_back({std::string(shown.substr(line.begin, line.end - line.begin)), line.used});
  };
  BoxWrapper<kPlain, decltype(sink)>(columns, widths, sink).Wrap(shown);
  return lines;
}

GlyphWidths OneColumnEach() {
  GlyphWidths widths;
  widths.fill(1);
  return widths;
}

struct Case {
  const char* scenario;
  std::string text;
  int columns;
  std::vector<Piece> want;
};

// In 10 columns "Buy milk " uses 9, and "and" no longer fits. Its blank stays because a column is
// left after it; in "abcde fgh" at 6 the blank would take the last column, so it is dropped.
TEST(BoxWrapperTest, PrintableTextBreaksAtItsBlanks) {
  const Case cases[] = {
      {"an empty text is one blank line", "", 10, {{"", 0}}},
      {"a text that fits", "Rent", 10, {{"Rent", 4}}},
      {"a word as wide as the box", "abcdef", 6, {{"abcdef", 6}}},
      {"words go on while they fit",
       "Buy milk and bread",
       10,
       {{"Buy milk ", 9}, {"and bread", 9}}},
      {"a blank stays only with a column left after it",
       "abcde fgh",
       6,
       {{"abcde", 5}, {"fgh", 3}}},
      {"blanks that fill the line are dropped", "abcd      efg", 6, {{"abcd", 4}, {"efg", 3}}},
      {"blanks before a wrapped word are dropped", "abc de  fg", 6, {{"abc de", 6}, {"fg", 2}}},
      {"a long word is cut where the box ends",
       "Supercalifragilistic",
       8,
       {{"Supercal", 8}, {"ifragili", 8}, {"stic", 4}}},
      {"a long word starts a line of its own",
       "ab cdefghij",
       5,
       {{"ab ", 3}, {"cdefg", 5}, {"hij", 3}}},
      {"leading blanks stay, as typed", "  Dentist", 10, {{"  Dentist", 9}}},
      {"leading blanks give way to a first word that does not fit",
       "   Appointment",
       10,
       {{"Appointmen", 10}, {"t", 1}}},
      {"a text of blanks alone", "   ", 10, {{"   ", 3}}},
  };
  const GlyphWidths widths = OneColumnEach();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    EXPECT_EQ(Wrapped<true>(c.text, c.columns, widths), c.want) << "one byte a column";
    // With each width at 1 both forms must break alike, so they share one table of results.
    EXPECT_EQ(Wrapped<false>(c.text, c.columns, widths), c.want) << "widths by byte";
  }
}

TEST(BoxWrapperTest, WideGlyphsCountTheirColumns) {
  // As "1/2" stands for the code page's one-half sign in plain ASCII.
  GlyphWidths widths = OneColumnEach();
  // At 5 columns "x " and this glyph fill the line exactly, 2 + 3, whereas "a" and two of them
  // would need 7, so the second one moves down.
  widths[0xAB] = 3;
  const Case cases[] = {
      {"a wide glyph that just fits", "x \xab", 5, {{"x \xab", 5}}},
      {"a wide glyph goes on to the next line",
       "x \xab\xab",
       5,
       {{"x ", 2}, {"\xab", 3}, {"\xab", 3}}},
      {"a cut word breaks before the glyph that would overflow",
       "a\xab\xab",
       5,
       {{"a\xab", 4}, {"\xab", 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    // Only this form is run, as the other counts one column for each byte.
    EXPECT_EQ(Wrapped<false>(c.text, c.columns, widths), c.want);
  }
}

}  // namespace
}  // namespace bn
