#pragma once
// Breaks a reminder's text into the lines of a month grid's box.
//
// Words go on a line while they fit; a word wider than the box is cut where
// the box ends. A wrapped line starts at its word, while spaces at the start
// of the text stay, as they were typed. An empty text is one blank line, so
// that every reminder shows.
//
//   BoxWrapper<false, decltype(sink)>(columns, widths, sink).Wrap(text);
//
// The wrapper is a template so that the month grid's printer, which wraps
// each line of a large file, pays no call for each line it hands on.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace bn {

// The columns each stored byte takes once it goes out.
using GlyphWidths = std::array<std::uint8_t, 256>;

// One line of a box: the run [begin, end) of the text, taking `used` of the
// box's columns; the rest of the line is blank.
struct BoxLine {
  std::size_t begin, end;
  int used;
  bool operator==(const BoxLine&) const = default;
};

// The blanks a text handed to BoxWrapper<true, ...> must go on in past its
// end: a word's end is looked for this many bytes at a time.
inline constexpr std::size_t kWrapReadAhead = 8;

// `sink(const BoxLine&)` takes each line as it ends. With kPlain, every byte
// of the text takes one column and the text goes on in kWrapReadAhead blanks
// past its end; otherwise each byte takes its entry of `widths`.
template <bool kPlain, class LineSink>
class BoxWrapper {
 public:
  BoxWrapper(int columns, const GlyphWidths& widths, LineSink& sink)
      : columns_(columns), widths_(widths), sink_(sink) {}

  void Wrap(std::string_view text) {
    line_ = {0, 0, 0};
    firstLine_ = true;
    lineHasWord_ = false;
    breakBeforeWord_ = false;
    for (std::size_t i = 0; i < text.size();) {
      i = text[i] == ' ' ? TakeBlanks(text, i) : TakeWord(text, i);
    }
    EndLine();
  }

 private:
  // Blanks after a word stay on its line while a column is left after them;
  // at the start of a wrapped line they are dropped.
  std::size_t TakeBlanks(std::string_view text, std::size_t i) {
    std::size_t j = i;
    while (j < text.size() && text[j] == ' ') ++j;
    const int count = static_cast<int>(j - i);
    if (line_.used == 0 && !firstLine_) {
      line_.begin = line_.end = j;
    } else if (line_.used + count < columns_) {
      line_.end = j;
      line_.used += count;
    } else {
      breakBeforeWord_ = true;
    }
    return j;
  }

  std::size_t TakeWord(std::string_view text, std::size_t i) {
    int wordColumns = 0;
    const std::size_t j = WordEnd(text, i, wordColumns);
    if (breakBeforeWord_ || (line_.used > 0 && line_.used + wordColumns > columns_)) {
      StartLineAt(i);
    }
    if (line_.used + wordColumns <= columns_) {
      line_.end = j;
      line_.used += wordColumns;
    } else {
      CutWord(text, i, j);
    }
    lineHasWord_ = true;
    return j;
  }

  // The line goes on from the word at `i`: blanks before it are dropped, and
  // the text's leading blanks, alone on their line so far, give way to its
  // first word rather than stand on a line of their own.
  void StartLineAt(std::size_t i) {
    if (lineHasWord_) {
      EndLine();
      lineHasWord_ = false;
    }
    line_ = {i, i, 0};
    breakBeforeWord_ = false;
  }

  // The word [i, j) fills what is left of the line, and the lines after it.
  void CutWord(std::string_view text, std::size_t i, std::size_t j) {
    if constexpr (kPlain) {
      while (i < j) {
        const std::size_t fits = std::min(j - i, static_cast<std::size_t>(columns_ - line_.used));
        if (fits == 0) {
          EndLine();
          continue;
        }
        i += fits;
        line_.end = i;
        line_.used += static_cast<int>(fits);
      }
    } else {
      for (; i < j; ++i) {
        const int w = WidthOf(text[i]);
        if (line_.used + w > columns_) EndLine();
        line_.end = i + 1;
        line_.used += w;
      }
    }
  }

  // The end of the word at `i`, and the columns it takes.
  std::size_t WordEnd(std::string_view text, std::size_t i, int& columns) const {
    std::size_t j = i;
    if constexpr (kPlain) {
      j = FirstBlank(text.data(), i);
      columns = static_cast<int>(j - i);
    } else {
      for (; j < text.size() && text[j] != ' '; ++j) columns += WidthOf(text[j]);
    }
    return j;
  }

  // The first blank from `at` on, looked for eight bytes at a time.
  static std::size_t FirstBlank(const char* text, std::size_t at) {
    if constexpr (std::endian::native != std::endian::little) {
      // The test below finds the first byte in memory only in this order.
      while (text[at] != ' ') ++at;
      return at;
    }
    static_assert(kWrapReadAhead == sizeof(std::uint64_t));
    constexpr std::uint64_t kOnes = 0x0101010101010101, kTops = 0x8080808080808080;
    for (;; at += kWrapReadAhead) {
      std::uint64_t word;
      std::memcpy(&word, text + at, sizeof word);
      word ^= 0x20 * kOnes;  // a blank is now a zero byte
      const std::uint64_t zeros = (word - kOnes) & ~word & kTops;
      if (zeros != 0) return at + static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
    }
  }

  int WidthOf(char c) const { return widths_[static_cast<std::uint8_t>(c)]; }

  void EndLine() {
    sink_(line_);
    line_ = {line_.end, line_.end, 0};
    firstLine_ = false;
  }

  int columns_;
  const GlyphWidths& widths_;
  LineSink& sink_;
  BoxLine line_{};
  bool firstLine_ = true;
  bool lineHasWord_ = false;
  bool breakBeforeWord_ = false;
};

}  // namespace bn
