/*
 * Prints months as boxed grids, preparing the pieces first so that printing is mostly copying. The
 * constructor fixes the column widths and encodes the rules, header, day numbers and blanks that
 * each month shares. BeginMonth must come before Add, since it sets the lead from which a day's
 * column follows. Add wraps and encodes an entry into text_, keeping the result by slot and column
 * width for later months. Both forms of PrintMonth then run the same Print, which differs only in
 * the output object that takes the rows.
 */
#include "report/CalendarPrinter.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/date/DateServices.h"
#include "store/TimeConversions.h"

namespace bn {
namespace {

constexpr std::size_t kFullNameWidth = 9;  // "Wednesday"
constexpr std::size_t kShortNameWidth = 3;

// Where the rules meet: along the top, between two rows, along the bottom.
struct RuleJoints {
  char left, middle, right;
};
struct RuleSet {
  char horizontal, vertical;
  RuleJoints top, between, bottom;
};
constexpr RuleSet kAsciiRules{'-', '|', {'+', '+', '+'}, {'+', '+', '+'}, {'+', '+', '+'}};
// Code page 437's single lines: ─ │ ┌ ┬ ┐ ├ ┼ ┤ └ ┴ ┘.
constexpr RuleSet kCp437Rules{
    '\xc4', '\xb3', {'\xda', '\xc2', '\xbf'}, {'\xc3', '\xc5', '\xb4'}, {'\xc0', '\xc1', '\xd9'}};

constexpr std::string_view kMorning = " a.m. ";
constexpr std::string_view kAfternoon = " p.m. ";

// The columns each stored byte takes once it goes out.
using GlyphWidths = std::array<std::uint8_t, 256>;

GlyphWidths WidthsOf(const Cp437Encoder* encoder) {
  GlyphWidths widths;
  widths.fill(1);
  // In UTF-8 every glyph of the code page is one narrow character; in
  // another set a transliteration such as "1/2" takes a column per byte.
  if (encoder == nullptr || encoder->IsUtf8()) return widths;
  char out[Cp437Encoder::kMaxBytesPerByte];
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    widths[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(encoder->Encode({&c, 1}, out));
  }
  return widths;
}

// Lines of a box, each padded to the box's columns, one after another in
// `bytes`, each line's end in `ends`: text wrapped at its spaces.
class BoxFiller {
 public:
  // Appends to the caller's bytes and ends, so both must be cleared before a new text for the
  // offsets to start at 0.
  BoxFiller(std::string& bytes, std::vector<std::size_t>& ends, int columns,
            const GlyphWidths& widths)
      : bytes_(bytes), ends_(ends), columns_(columns), widths_(widths) {}

  // Words go on a line while they fit; a word wider than the box is cut
  // where the box ends. A wrapped line starts at its word, while spaces at
  // the start of the text stay, as they were typed. An empty text is a blank
  // line, so that every reminder shows.
  void Wrapped(std::string_view text) {
    // In 10 columns "Pay the rent today" gives two lines: after "Pay the " 8 columns are used and
    // "rent" would need 12, so the line is padded; "rent today" then fills the next one exactly.
    used_ = 0;
    bool firstLine = true;
    bool lineHasWord = false;
    bool breakBeforeWord = false;
    for (std::size_t i = 0; i < text.size();) {
      std::size_t j = i;
      if (text[i] == ' ') {
        while (j < text.size() && text[j] == ' ') ++j;
        const int count = static_cast<int>(j - i);
        if (used_ == 0 && !firstLine) {
          // dropped
        } else if (used_ + count < columns_) {
          bytes_.append(static_cast<std::size_t>(count), ' ');
          used_ += count;
        } else {
          // Spaces that would leave no column for a word are not written; the line ends when the
          // next word comes. Trailing spaces therefore add no line of their own.
          breakBeforeWord = true;
        }
        i = j;
        continue;
      }
      int wordColumns = 0;
      for (; j < text.size() && text[j] != ' '; ++j) wordColumns += WidthOf(text[j]);
      if (breakBeforeWord || (used_ > 0 && used_ + wordColumns > columns_)) {
        // With 10 columns, 3 leading spaces before a 9-column word are taken back. Twelve leading
        // spaces were never written, so used_ is 0 and there is nothing to take back.
        if (!lineHasWord) {
          // Only the text's leading spaces so far: they give way to its
          // first word rather than stand on a line of their own.
          bytes_.resize(bytes_.size() - static_cast<std::size_t>(used_));
          used_ = 0;
        } else {
          EndLine();
          firstLine = false;
          lineHasWord = false;
        }
        breakBeforeWord = false;
      }
      // A word that fits is copied whole, and i = j makes the loop below do nothing. That loop is
      // left with words wider than the box, which start at column 0: 23 columns in a box of 10
      // become 10, 10 and 3.
      if (used_ + wordColumns <= columns_) {
        bytes_.append(text.substr(i, j - i));
        used_ += wordColumns;
        i = j;
      }
      for (; i < j; ++i) {
        const int w = WidthOf(text[i]);
        // A glyph of several columns is not split: it moves to the next line and EndLine pads the
        // gap.
        if (used_ + w > columns_) {
          EndLine();
          firstLine = false;
        }
        bytes_ += text[i];
        used_ += w;
      }
      lineHasWord = true;
    }
    // Runs for an empty text too, so a wrapped entry has at least one line. Wrap depends on that,
    // as it takes a count of 0 for a slot not yet filled.
    EndLine();
  }

 private:
  int WidthOf(char c) const { return widths_[static_cast<std::uint8_t>(c)]; }

  void EndLine() {
    // used_ must not exceed columns_ here, or the negative difference would become a huge count.
    bytes_.append(static_cast<std::size_t>(columns_ - used_), ' ');
    ends_.push_back(bytes_.size());
    used_ = 0;
  }

  std::string& bytes_;
  std::vector<std::size_t>& ends_;
  int columns_;
  const GlyphWidths& widths_;
  int used_ = 0;
};

}  // namespace

CalendarPrinter::CalendarPrinter(const CalendarGrid& grid, std::size_t slotCount)
    : grid_(grid), glyphColumns_(WidthsOf(grid.encoder)), text_(kCopyWidth) {
  // The vertical rules take kDays + 1 columns, and what does not divide evenly goes to the
  // leftmost boxes. A total of 80 leaves 72 for 7 boxes: the first two get 11 columns, the others
  // 10. So there are just two widths, narrow_ and narrow_ + 1.
  const int inner =
      std::clamp(grid.width, CalendarGrid::kMinWidth, CalendarGrid::kMaxWidth) - (kDays + 1);
  narrow_ = inner / kDays;
  for (int c = 0; c < kDays; ++c) columns_[c] = narrow_ + (c < inner % kDays ? 1 : 0);
  // One cache for each of the two widths, since the same text wraps differently in them. With a
  // slotCount of 0 nothing is kept.
  for (std::vector<Wrapped>& cache : cache_) cache.resize(slotCount);

  const RuleSet& set = grid.rules == CalendarGrid::Rules::kAscii ? kAsciiRules : kCp437Rules;
  // The rest of the constructor builds on columns_ and vertical_, so these come first. Once
  // encoded, the rule may take more than one byte.
  AppendEncoded(vertical_, std::string_view(&set.vertical, 1));
  top_ = RuleLine(set.top.left, set.top.middle, set.top.right);
  between_ = RuleLine(set.between.left, set.between.middle, set.between.right);
  bottom_ = RuleLine(set.bottom.left, set.bottom.middle, set.bottom.right);

  // The narrowest box decides, so that the header does not mix full and short names.
  const bool fullNames = narrow_ >= static_cast<int>(kFullNameWidth);
  std::string names(1, set.vertical);
  for (int c = 0; c < kDays; ++c) {
    std::string_view name =
        kWeekdayNames[static_cast<std::size_t>((c + (grid.mondayFirst ? 1 : 0)) % kDays)];
    if (!fullNames) name = name.substr(0, kShortNameWidth);
    // An odd space goes to the right: a 3-letter name in 10 columns gets 3 before it and 4 after.
    const std::size_t pad = static_cast<std::size_t>(columns_[c]) - name.size();
    names.append(pad / 2, ' ').append(name).append(pad - pad / 2, ' ');
    names += set.vertical;
  }
  AppendEncoded(header_, names);

  // The blanks and day numbers for both widths are laid end to end, each with its closing rule.
  // Positions are noted as offsets while the string grows, because growing can move it; views are
  // taken only once fixed_ has its final size.
  std::string fixed;
  std::array<std::array<std::size_t, 32>, 2> numberAt{};
  std::array<std::size_t, 2> blankAt{};
  for (std::size_t variant = 0; variant < 2; ++variant) {
    const std::size_t columns = static_cast<std::size_t>(narrow_) + variant;
    blankAt[variant] = fixed.size();
    fixed.append(columns, ' ').append(vertical_);
    for (std::size_t day = 1; day < numbers_[variant].size(); ++day) {
      std::string number = std::to_string(day);
      number.insert(0, columns - number.size(), ' ');
      numberAt[variant][day] = fixed.size();
      AppendEncoded(fixed, number);
      fixed.append(vertical_);
    }
  }
  fixed_.assign(fixed.begin(), fixed.end());
  // Print may read kCopyWidth bytes from the start of a piece, however short, so the last piece
  // needs that much room after it.
  fixed_.resize(fixed.size() + kCopyWidth);
  for (std::size_t variant = 0; variant < 2; ++variant) {
    const std::size_t columns = static_cast<std::size_t>(narrow_) + variant;
    blanks_[variant] = {fixed_.data() + blankAt[variant], columns + vertical_.size()};
    for (std::size_t day = 1; day < numbers_[variant].size(); ++day) {
      // A number ends where the next piece starts: at the next day, for the last narrow one at the
      // wider blank, and for the last wide one at the end of the text.
      const std::size_t end = day + 1 < numbers_[variant].size() ? numberAt[variant][day + 1]
                              : variant == 0                     ? blankAt[1]
                                                                 : fixed.size();
      numbers_[variant][day] = {fixed_.data() + numberAt[variant][day],
                                end - numberAt[variant][day]};
    }
  }
  // A glyph takes at most kMaxBytesPerByte bytes for each of its columns.
  line_.resize(Cp437Encoder::kMaxBytesPerByte * static_cast<std::size_t>(inner + kDays + 1) +
               kDays * (kCalendarHighlightOn.size() + kCalendarHighlightOff.size()) + kCopyWidth);
}

void CalendarPrinter::AppendEncoded(std::string& out, std::string_view bytes) const {
  if (grid_.encoder == nullptr) {
    out.append(bytes);
    return;
  }
  // Grows to the worst case, encodes in place and cuts back to the real length. The position is
  // kept as an offset, since resize can move the bytes.
  const std::size_t at = out.size();
  out.resize(at + bytes.size() * Cp437Encoder::kMaxBytesPerByte);
  out.resize(at + grid_.encoder->Encode(bytes, out.data() + at));
}

std::string CalendarPrinter::RuleLine(char left, char middle, char right) const {
  const RuleSet& set = grid_.rules == CalendarGrid::Rules::kAscii ? kAsciiRules : kCp437Rules;
  std::string bytes(1, left);
  for (int c = 0; c < kDays; ++c) {
    bytes.append(static_cast<std::size_t>(columns_[c]), set.horizontal);
    bytes += c + 1 < kDays ? middle : right;
  }
  std::string line;
  AppendEncoded(line, bytes);
  return line;
}

// Needs lead_ from BeginMonth. With a lead of 3, day 5 gives (3 + 5 - 1) % 7 = 0, the first box of
// the second week.
int CalendarPrinter::ColumnOf(int day) const {
  return (lead_ + day - 1) % kDays;
}

CalendarPrinter::Wrapped CalendarPrinter::Wrap(const DueEntry& entry, int column) {
  const std::size_t variant = columns_[column] == narrow_ ? 0 : 1;
  std::vector<Wrapped>& cache = cache_[variant];
  const bool kept = entry.indexSlot < cache.size();
  // A kept result is returned without looking at the entry again, so a slot must stand for the
  // same text and time as long as the printer lives.
  if (kept && cache[entry.indexSlot].count != 0) return cache[entry.indexSlot];

  entryText_.clear();
  if (DueEntryShowsTime(entry)) {
    char time[kTwelveHourTextMax];
    bool pm = false;
    entryText_.append(time, Format12HourTime(entry.timeOfDay, time, pm));
    entryText_.append(pm ? kAfternoon : kMorning);
  }
  entryText_.append(entry.text);
  boxBytes_.clear();
  boxEnds_.clear();
  BoxFiller(boxBytes_, boxEnds_, columns_[column], glyphColumns_).Wrapped(entryText_);

  // Holds an offset rather than a pointer, because text_ can move as it grows. The lines follow
  // one another from there, each as its length, its encoded bytes and the closing rule.
  const Wrapped wrapped{textUsed_, static_cast<std::uint32_t>(boxEnds_.size())};
  std::size_t start = 0;
  for (const std::size_t end : boxEnds_) {
    const std::string_view line = std::string_view(boxBytes_).substr(start, end - start);
    // Converted straight into text_, whose room grows by doubling.
    const std::size_t most =
        sizeof(PieceLength) + line.size() * Cp437Encoder::kMaxBytesPerByte + vertical_.size();
    if (text_.size() < textUsed_ + most + kCopyWidth) {
      // The spare kCopyWidth bytes at the end let Print copy a fixed size even from the last line.
      // Pointers into text_ are taken after this, since it can move them.
      text_.resize(std::max(text_.size() * 2, textUsed_ + most + kCopyWidth));
    }
    char* at = text_.data() + textUsed_ + sizeof(PieceLength);
    std::size_t length = line.size();
    if (grid_.encoder != nullptr) {
      length = grid_.encoder->Encode(line, at);
    } else {
      std::memcpy(at, line.data(), length);
    }
    std::memcpy(at + length, vertical_.data(), vertical_.size());
    // At most kMaxBytesPerByte bytes for each of kMaxWidth columns.
    const auto stored = static_cast<PieceLength>(length + vertical_.size());
    // Copied bytewise because the lines have varying lengths, so a length may stand at an
    // unaligned address.
    std::memcpy(text_.data() + textUsed_, &stored, sizeof stored);
    textUsed_ += sizeof stored + stored;
    start = end;
  }
  if (kept) cache[entry.indexSlot] = wrapped;
  return wrapped;
}

void CalendarPrinter::BeginMonth(int month, int year) {
  month_ = month;
  year_ = year;
  days_ = DaysInMonth(month, year);
  // Boxes left blank before day 1. With Monday first, adding kDays - 1 moves each day one box
  // left: day of week 1 goes to box 0, and 0 goes to box 6.
  lead_ =
      (JulianDayOfWeek(DateToJulian(month, 1, year)) + (grid_.mondayFirst ? kDays - 1 : 0)) % kDays;
  for (std::vector<Wrapped>& day : entries_) day.clear();
  // With slots in use textUsed_ must stay, as the cached offsets still point into text_, which
  // grows from month to month.
  if (cache_[0].empty()) {
    // Nothing is kept from one month to the next.
    textUsed_ = 0;
  }
}

// day counts from 1 and must lie in the month begun last. Entries of one day print in the order
// they were added.
void CalendarPrinter::Add(int day, const DueEntry& entry) {
  entries_[static_cast<std::size_t>(day - 1)].push_back(Wrap(entry, ColumnOf(day)));
}

// Where Print puts the lines: Line takes a whole line, Room gives room for
// a row of at most `size` bytes and Done ends the row at `end`.
class CalendarPrinter::SinkOutput {
 public:
  SinkOutput(const LineSink& sink, std::vector<char>& row) : sink_(sink), row_(row) {}
  void Line(std::string_view line) { sink_(line); }
  // The size can be ignored: the row is line_, already sized for the longest row.
  char* Room(std::size_t) { return row_.data(); }
  // The sink gets a view of the shared row, which the next row overwrites, and no newline.
  void Done(char* end) { sink_({row_.data(), static_cast<std::size_t>(end - row_.data())}); }

 private:
  const LineSink& sink_;
  std::vector<char>& row_;
};

// Rows straight into the writer's buffer.
class CalendarPrinter::WriterOutput {
 public:
  explicit WriterOutput(BufferedWriter& out) : out_(out) {}
  void Line(std::string_view line) {
    out_.Write(line);
    out_.Put('\n');
  }
  char* Room(std::size_t size) {
    // Asked for anew for each row, because Reserve may drain the buffer and, in background mode,
    // swap it for another.
    start_ = out_.Reserve(size);
    return start_;
  }
  void Done(char* end) {
    // Counts only the bytes really filled, which are usually fewer than were reserved.
    out_.Commit(static_cast<std::size_t>(end - start_));
    out_.Put('\n');
  }

 private:
  BufferedWriter& out_;
  char* start_ = nullptr;
};

void CalendarPrinter::PrintMonth(const LineSink& sink) {
  SinkOutput output(sink, line_);
  Print(output);
}

void CalendarPrinter::PrintMonth(BufferedWriter& out) {
  // Reserve fails only when the size exceeds the whole capacity, so one success here means Room
  // will not return null for any later row. Nothing is committed, so the trial leaves no bytes
  // behind.
  if (out.Reserve(line_.size()) == nullptr) {
    // A buffer smaller than one row takes whole lines.
    PrintMonth([&out](std::string_view line) {
      out.Write(line);
      out.Put('\n');
    });
    return;
  }
  WriterOutput output(out);
  Print(output);
}

template <class Output>
void CalendarPrinter::Print(Output& output) {
  static_assert(CalendarGrid::kMaxWidth * Cp437Encoder::kMaxBytesPerByte <
                std::numeric_limits<PieceLength>::max());
  const std::string title = std::string(kMonthNames[month_ - 1]) + " " + std::to_string(year_);
  // Full width of the grid with its rules, used to centre the title: 80 columns and a title of 8
  // give 36 spaces. A title wider than the grid gets none.
  int used = kDays + 1;
  for (const int c : columns_) used += c;
  output.Line(
      std::string(static_cast<std::size_t>(std::max(0, used - static_cast<int>(title.size())) / 2),
                  ' ') +
      title);
  output.Line(top_);
  output.Line(header_);
  output.Line(between_);

  const JulianDay first = DateToJulian(month_, 1, year_);
  // Rounds up to whole weeks: a lead of 6 and 31 days give 43 / 7 = 6 rows of boxes, a lead of 0
  // and 28 days give 4.
  const int weeks = (lead_ + days_ + kDays - 1) / kDays;
  // The day of the month to light up, or 0, which matches no day, when the highlight is unset or
  // in another month.
  const int highlightDay =
      grid_.highlight && *grid_.highlight >= first && *grid_.highlight < first + days_
          ? *grid_.highlight - first + 1
          : 0;
  std::array<std::string_view, kDays> blanks;
  for (int c = 0; c < kDays; ++c) blanks[c] = blanks_[columns_[c] == narrow_ ? 0 : 1];
  std::array<BoxCursor, kDays> boxes;
  for (int week = 0; week < weeks; ++week) {
    std::size_t height = 1;
    int litColumn = -1;
    // Boxes outside the month keep the blank and an empty cursor, so they need no further test in
    // the row loop.
    std::array<std::string_view, kDays> firstRow = blanks;
    for (int c = 0; c < kDays; ++c) {
      boxes[c] = {};
      const int day = week * kDays + c - lead_ + 1;
      if (day < 1 || day > days_) continue;
      if (day == highlightDay) litColumn = c;
      firstRow[c] = numbers_[columns_[c] == narrow_ ? 0 : 1][static_cast<std::size_t>(day)];
      const std::vector<Wrapped>& entries = entries_[static_cast<std::size_t>(day - 1)];
      boxes[c] = {entries.data(), entries.data() + entries.size(), 0, 0};
      // Starts at 1 for the line with the day number.
      std::size_t lines = 1;
      for (const Wrapped& entry : entries) lines += entry.count;
      height = std::max(height, lines);
    }
    // The rows of crowded weeks run to hundreds of thousands in a year: each
    // kept line of a box, with the rule that closes it, is copied as it
    // stands, in one fixed move when it is short.
    for (std::size_t row = 0; row < height; ++row) {
      char* at = output.Room(line_.size());
      const auto put = [&at](const char* bytes, std::size_t size) {
        // The fixed size lets the copy become a few plain moves. It may write past the piece, but
        // at advances by the true size, so the next piece overwrites the surplus; line_ has
        // kCopyWidth spare bytes for the last one.
        if (size <= kCopyWidth) {
          std::memcpy(at, bytes, kCopyWidth);
        } else {
          std::memcpy(at, bytes, size);
        }
        at += size;
      };
      std::memcpy(at, vertical_.data(), vertical_.size());
      at += vertical_.size();
      for (int c = 0; c < kDays; ++c) {
        std::string_view piece = firstRow[c];
        if (row != 0) {
          BoxCursor& box = boxes[c];
          // Moves on to the day's next entry once the current one is used up. A single step is
          // enough, as each entry has at least one line.
          if (box.left == 0 && box.next != box.end) {
            box.at = box.next->offset;
            box.left = box.next->count;
            ++box.next;
          }
          if (box.left == 0) {
            // This box has run out of lines while a taller one in the same week still goes on.
            piece = blanks[c];
          } else {
            PieceLength length = 0;
            std::memcpy(&length, text_.data() + box.at, sizeof length);
            piece = {text_.data() + box.at + sizeof length, length};
            box.at += sizeof length + length;
            --box.left;
          }
        }
        if (c == litColumn) {
          // The piece ends with its closing rule, which is cut off here and written again after
          // the highlight ends, so that only the box itself is lit.
          const std::size_t text = piece.size() - vertical_.size();
          std::memcpy(at, kCalendarHighlightOn.data(), kCalendarHighlightOn.size());
          at += kCalendarHighlightOn.size();
          std::memcpy(at, piece.data(), text);
          at += text;
          std::memcpy(at, kCalendarHighlightOff.data(), kCalendarHighlightOff.size());
          at += kCalendarHighlightOff.size();
          std::memcpy(at, vertical_.data(), vertical_.size());
          at += vertical_.size();
        } else {
          put(piece.data(), piece.size());
        }
      }
      output.Done(at);
    }
    // The last week closes the grid with the bottom rule instead of the one between rows.
    output.Line(week + 1 < weeks ? between_ : bottom_);
  }
}

}  // namespace bn
