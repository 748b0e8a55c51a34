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

#include "calendar/BoxWrapper.h"
#include "calendar/CalendarGrid.h"
#include "cli/BufferedWriter.h"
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
  using PieceLength = std::uint16_t;

  // The slack rule. A row is put together from pieces: a box's line with the
  // rule that closes it. A piece shorter than kSlack is copied in one fixed
  // move of kSlack bytes, and a line is kept with moves of up to kSlack
  // bytes, so copies read and write up to kSlack - 1 bytes past a piece's
  // end. Every buffer pieces are kept in (text_, fixed_) or rows are built in
  // (line_, and the writer's room for a row) is therefore sized by
  // WithSlack, and the text being wrapped is followed by kSlack blanks.
  static constexpr std::size_t kSlack = 32;
  static constexpr std::size_t WithSlack(std::size_t bytes) { return bytes + kSlack; }

  // An entry's lines in a box of one width: `count` lines from `offset` in
  // text_, each its length, then its converted, padded bytes and the rule
  // that closes its box.
  struct Wrapped {
    std::size_t offset = 0;
    std::uint32_t count = 0;  // 0: not wrapped yet
    // Every line takes as many bytes as a blank line of its box, as it does
    // for text that the character set writes one byte a column.
    bool even = false;
  };
  // A box's place while its rows go out.
  struct BoxCursor {
    const Wrapped* next = nullptr;
    const Wrapped* end = nullptr;
    std::size_t at = 0;
    std::uint32_t left = 0;
  };
  // One week's boxes as its rows go out.
  struct Week {
    std::array<BoxCursor, kDays> boxes;
    std::array<std::string_view, kDays> firstRow;  // the day numbers, blank outside the month
    std::size_t height = 1;                        // rows of the tallest box
    int litColumn = -1;                            // today's box, if in this week
    bool even = true;                              // every row takes the same bytes
  };

  class SinkOutput;
  class WriterOutput;
  template <class Output>
  void Print(Output& output);
  template <class Output>
  void PrintHeading(Output& output) const;
  Week LayOutWeek(int week, int highlightDay) const;
  template <class Output>
  void PrintRow(Output& output, Week& week, std::size_t row);
  // The next piece of `box`, or its blank line once its lines are out.
  std::string_view NextPiece(BoxCursor& box, int column);
  char* PutLit(char* at, std::string_view piece) const;
  // The next `rows` rows of a week whose boxes hold only even lines and no
  // highlight: every such row takes the same bytes, so a block of them is
  // filled a box at a time, each box's lines read in the order they are kept.
  template <class Output>
  void PrintEvenRows(Output& output, Week& week, std::size_t rows);
  void FillEvenColumn(char* to, std::size_t rowBytes, std::size_t rows, BoxCursor& box,
                      int column) const;

  void MakeRules();
  void MakeHeader();
  void MakeFixedPieces();
  int ColumnOf(int day) const;
  std::size_t VariantOf(int column) const { return columns_[column] == narrow_ ? 0 : 1; }
  Wrapped Wrap(const DueEntry& entry, int column);
  std::string_view EntryText(const DueEntry& entry);
  void KeepLine(std::string_view text, const BoxLine& line, int columns, bool plain,
                Wrapped& wrapped);
  // Room in text_ for `more` bytes past those used, and the slack.
  void ReserveText(std::size_t more);
  void AppendEncoded(std::string& out, std::string_view bytes) const;
  std::string RuleLine(char left, char middle, char right) const;

  CalendarGrid grid_;
  GlyphWidths glyphColumns_{};        // columns each stored byte takes once out
  std::array<int, kDays> columns_{};  // the boxes' inner widths
  int narrow_ = 0;                    // the narrower of the two widths
  std::string vertical_, top_, between_, bottom_, header_;
  std::array<char, 4> verticalBytes_{};  // vertical_, in one fixed move
  // Each followed by the rule that closes its box, in fixed_: a line of
  // nothing of each column, and the top line of each day for the narrow and
  // the wide boxes.
  std::vector<char> fixed_;
  std::array<std::string_view, kDays> blanks_;
  std::array<std::array<std::string_view, 32>, 2> numbers_;

  int month_ = 1, year_ = 1, days_ = 0, lead_ = 0;
  std::array<std::vector<Wrapped>, 31> entries_;  // by day of the month
  // By index slot, the narrow box's and the wide box's side by side.
  std::vector<Wrapped> cache_;
  std::unique_ptr<char[]> text_;  // the kept lines
  std::size_t textUsed_ = 0, textRoom_ = 0;
  std::string entryText_;
  std::vector<char> line_;  // room for the longest row
};

}  // namespace bn
