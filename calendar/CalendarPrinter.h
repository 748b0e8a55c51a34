#pragma once
// Draws month grids (CalendarGrid.h) line by line, for a calendar of many
// months over a large file.
//
// A reminder's box text depends only on its line of the file and the width
// of its box, never on the day: with the SlotCount of the DuePeriodScan the
// entries come from, each line is wrapped and converted the first time it
// falls due in a box of each width, and its converted lines are copied as
// they stand on every later day.
//
//   printer.BeginMonth(2, 1992);
//   printer.Add(14, entry);  // for each day's entries, in the order shown
//   printer.PrintMonth(out);  // or a sink of lines

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/BufferedWriter.h"
#include "calendar/CalendarGrid.h"
#include "due/DueEntry.h"

namespace bn {

class CalendarPrinter {
 public:
  using LineSink = std::function<void(std::string_view line)>;

  // `slotCount` 0: every entry is wrapped afresh (they need not come from
  // one scan). The grid is copied; its encoder outlives the printer.
  CalendarPrinter(const CalendarGrid& grid, std::size_t slotCount);

  // Starts `month` (1-12) of `year` with no entries.
  void BeginMonth(int month, int year);
  // Adds an entry to the box of `day` (1 .. the month's last day), after
  // those added before.
  void Add(int day, const DueEntry& entry);
  // Hands each line of the month's grid, without its end, to `sink`.
  void PrintMonth(const LineSink& sink);
  // Writes each line of the month's grid, ended by a line feed.
  void PrintMonth(BufferedWriter& out);

 private:
  static constexpr int kDays = 7;
  // Bytes that may be read past a line kept in text_ or written past the
  // end of a row in line_, so that a short line is copied in one fixed move.
  static constexpr std::size_t kCopyWidth = 32;
  using PieceLength = std::uint16_t;

  // An entry's lines in a box of one width: `count` lines from `offset` in
  // text_, each its length, then its converted, padded bytes and the rule
  // that closes its box. Eight bytes, as a year's boxes hold about a
  // million of them.
  struct Wrapped {
    static constexpr std::uint32_t kMaxCount = (1u << 23) - 1;
    std::uint64_t offset : 40 = 0;
    std::uint64_t count : 23 = 0;  // 0: not wrapped yet
    // Every line takes as many bytes as a blank line of its box, as it does
    // for text that the character set writes one byte a column.
    std::uint64_t even : 1 = 0;
  };
  // A box's place while its rows go out.
  struct BoxCursor {
    const Wrapped* next = nullptr;
    const Wrapped* end = nullptr;
    std::size_t at = 0;
    std::uint32_t left = 0;
  };

  class SinkOutput;
  class WriterOutput;
  template <class Output>
  void Print(Output& output);
  // The next `rows` rows of a week whose boxes hold only even lines and no
  // highlight: every such row takes the same bytes, so a block of them is
  // filled a box at a time, each box's lines read in the order they are kept.
  template <class Output>
  void PrintEvenRows(Output& output, std::array<BoxCursor, kDays>& boxes,
                     const std::array<std::string_view, kDays>& blanks, std::size_t rows);
  int ColumnOf(int day) const;
  Wrapped Wrap(const DueEntry& entry, int column);
  // Room in text_ for `more` bytes past those used, and the slack.
  void ReserveText(std::size_t more);
  void AppendEncoded(std::string& out, std::string_view bytes) const;
  std::string RuleLine(char left, char middle, char right) const;

  CalendarGrid grid_;
  std::array<std::uint8_t, 256> glyphColumns_{};  // columns each stored byte takes once out
  std::array<int, kDays> columns_{};              // the boxes' inner widths
  int narrow_ = 0;                                // the narrower of the two widths
  std::string vertical_, top_, between_, bottom_, header_;
  std::array<char, 4> verticalBytes_{};  // vertical_, in one fixed move
  // Each followed by the rule that closes its box, for the narrow and the
  // wide boxes: a line of nothing, and the top line of each day; in fixed_,
  // which has kCopyWidth bytes of slack.
  std::vector<char> fixed_;
  std::array<std::string_view, 2> blanks_;
  std::array<std::array<std::string_view, 32>, 2> numbers_;

  int month_ = 1, year_ = 1, days_ = 0, lead_ = 0;
  std::array<std::vector<Wrapped>, 31> entries_;  // by day of the month
  // By index slot, the narrow box's and the wide box's side by side.
  std::vector<Wrapped> cache_;
  // Kept lines, then at least kCopyWidth bytes of slack.
  std::unique_ptr<char[]> text_;
  std::size_t textUsed_ = 0, textRoom_ = 0;
  std::string entryText_;
  std::vector<char> line_;  // room for the longest row and kCopyWidth
};

}  // namespace bn
