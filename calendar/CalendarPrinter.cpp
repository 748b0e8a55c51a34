#include "calendar/CalendarPrinter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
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

// Copies `size` bytes, no more: one or two fixed moves for a short piece,
// so that a run of pieces of one size costs no call and no branch it can
// mispredict.
inline void CopyPiece(char* to, const char* from, std::size_t size) {
  if (size >= 16 && size <= 32) {
    std::memcpy(to, from, 16);
    std::memcpy(to + size - 16, from + size - 16, 16);
  } else if (size >= 8 && size < 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + size - 8, from + size - 8, 8);
  } else {
    std::memcpy(to, from, size);
  }
}

// Copies `size` bytes in moves of kChunk, and so may read and write up to
// kChunk - 1 bytes past them. `from` repeats each kChunk bytes when it is
// kBlanks, which fills any run of blanks.
constexpr std::size_t kChunk = 16;
constexpr std::string_view kBlanks = "                ";
static_assert(kBlanks.size() == kChunk);
inline void CopyChunks(char* to, const char* from, std::size_t size) {
  const bool repeat = from == kBlanks.data();
  for (std::size_t i = 0; i < size; i += kChunk)
    std::memcpy(to + i, repeat ? from : from + i, kChunk);
}

// A block of even rows is filled a box at a time while it stays in the
// nearest caches.
constexpr std::size_t kEvenBlockBytes = 64 * 1024;

// Where a text breaks into the lines of a box: each line is the run
// [begin, end) of the text, taking `used` of the box's columns; the rest of
// the line is blank.
struct BoxLine {
  std::size_t begin, end;
  int used;
};

// The first blank from `at` on, looked for eight bytes at a time: the text
// must go on in blanks for eight bytes past its end.
inline std::size_t WordEnd(const char* text, std::size_t at) {
  if constexpr (std::endian::native != std::endian::little) {
    // The test below finds the first byte in memory only in this order.
    while (text[at] != ' ') ++at;
    return at;
  }
  constexpr std::uint64_t kOnes = 0x0101010101010101, kTops = 0x8080808080808080;
  for (;; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + at, 8);
    word ^= 0x20 * kOnes;  // a blank is now a zero byte
    const std::uint64_t zeros = (word - kOnes) & ~word & kTops;
    if (zeros != 0) return at + static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
  }
}

// Text wrapped at its spaces into lines of `columns`, each handed to
// `endLine` as it ends. With kPlain, every byte of the text is known to take
// one column, and blanks follow the text for eight bytes.
template <bool kPlain, class LineSink>
class BoxFiller {
 public:
  BoxFiller(int columns, const GlyphWidths& widths, LineSink& endLine)
      : columns_(columns), widths_(widths), endLine_(endLine) {}

  // Words go on a line while they fit; a word wider than the box is cut
  // where the box ends. A wrapped line starts at its word, while spaces at
  // the start of the text stay, as they were typed. An empty text is a blank
  // line, so that every reminder shows.
  void Wrapped(std::string_view text) {
    line_ = {0, 0, 0};
    bool firstLine = true;
    bool lineHasWord = false;
    bool breakBeforeWord = false;
    for (std::size_t i = 0; i < text.size();) {
      std::size_t j = i;
      if (text[i] == ' ') {
        while (j < text.size() && text[j] == ' ') ++j;
        const int count = static_cast<int>(j - i);
        if (line_.used == 0 && !firstLine) {
          line_.begin = line_.end = j;  // dropped
        } else if (line_.used + count < columns_) {
          line_.end = j;
          line_.used += count;
        } else {
          breakBeforeWord = true;
        }
        i = j;
        continue;
      }
      int wordColumns = 0;
      if constexpr (kPlain) {
        j = WordEnd(text.data(), i);
        wordColumns = static_cast<int>(j - i);
      } else {
        for (; j < text.size() && text[j] != ' '; ++j) wordColumns += WidthOf(text[j]);
      }
      if (breakBeforeWord || (line_.used > 0 && line_.used + wordColumns > columns_)) {
        if (lineHasWord) {
          EndLine();
          firstLine = false;
          lineHasWord = false;
        }
        // The line goes on from the word: blanks before it are dropped, and
        // the text's leading blanks, alone on their line so far, give way to
        // its first word rather than stand on a line of their own.
        line_ = {i, i, 0};
        breakBeforeWord = false;
      }
      if (line_.used + wordColumns <= columns_) {
        line_.end = j;
        line_.used += wordColumns;
        i = j;
      }
      while (i < j) {
        if constexpr (kPlain) {
          // The rest of the word fills what is left of the line.
          const std::size_t fits = std::min(j - i, static_cast<std::size_t>(columns_ - line_.used));
          if (fits == 0) {
            EndLine();
            firstLine = false;
            continue;
          }
          i += fits;
          line_.end = i;
          line_.used += static_cast<int>(fits);
        } else {
          const int w = WidthOf(text[i]);
          if (line_.used + w > columns_) {
            EndLine();
            firstLine = false;
          }
          line_.end = ++i;
          line_.used += w;
        }
      }
      lineHasWord = true;
    }
    EndLine();
  }

 private:
  int WidthOf(char c) const { return widths_[static_cast<std::uint8_t>(c)]; }

  void EndLine() {
    endLine_(line_);
    line_ = {line_.end, line_.end, 0};
  }

  int columns_;
  const GlyphWidths& widths_;
  LineSink& endLine_;
  BoxLine line_{};
};

}  // namespace

CalendarPrinter::CalendarPrinter(const CalendarGrid& grid, std::size_t slotCount)
    : grid_(grid), glyphColumns_(WidthsOf(grid.encoder)) {
  ReserveText(0);
  const int inner =
      std::clamp(grid.width, CalendarGrid::kMinWidth, CalendarGrid::kMaxWidth) - (kDays + 1);
  narrow_ = inner / kDays;
  for (int c = 0; c < kDays; ++c) columns_[c] = narrow_ + (c < inner % kDays ? 1 : 0);
  cache_.resize(2 * slotCount);

  const RuleSet& set = grid.rules == CalendarGrid::Rules::kAscii ? kAsciiRules : kCp437Rules;
  AppendEncoded(vertical_, std::string_view(&set.vertical, 1));
  vertical_.copy(verticalBytes_.data(), verticalBytes_.size());
  top_ = RuleLine(set.top.left, set.top.middle, set.top.right);
  between_ = RuleLine(set.between.left, set.between.middle, set.between.right);
  bottom_ = RuleLine(set.bottom.left, set.bottom.middle, set.bottom.right);

  const bool fullNames = narrow_ >= static_cast<int>(kFullNameWidth);
  std::string names(1, set.vertical);
  for (int c = 0; c < kDays; ++c) {
    std::string_view name =
        kWeekdayNames[static_cast<std::size_t>((c + (grid.mondayFirst ? 1 : 0)) % kDays)];
    if (!fullNames) name = name.substr(0, kShortNameWidth);
    const std::size_t pad = static_cast<std::size_t>(columns_[c]) - name.size();
    names.append(pad / 2, ' ').append(name).append(pad - pad / 2, ' ');
    names += set.vertical;
  }
  AppendEncoded(header_, names);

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
  fixed_.resize(fixed.size() + kCopyWidth);
  for (std::size_t variant = 0; variant < 2; ++variant) {
    const std::size_t columns = static_cast<std::size_t>(narrow_) + variant;
    blanks_[variant] = {fixed_.data() + blankAt[variant], columns + vertical_.size()};
    for (std::size_t day = 1; day < numbers_[variant].size(); ++day) {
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

int CalendarPrinter::ColumnOf(int day) const {
  return (lead_ + day - 1) % kDays;
}

CalendarPrinter::Wrapped CalendarPrinter::Wrap(const DueEntry& entry, int column) {
  const std::size_t variant = columns_[column] == narrow_ ? 0 : 1;
  const std::size_t cached = 2 * entry.indexSlot + variant;
  const bool kept = cached < cache_.size();
  if (kept && cache_[cached].count != 0) return cache_[cached];

  entryText_.clear();
  if (DueEntryShowsTime(entry)) {
    char time[kTwelveHourTextMax];
    bool pm = false;
    entryText_.append(time, Format12HourTime(entry.timeOfDay, time, pm));
    entryText_.append(pm ? kAfternoon : kMorning);
  }
  entryText_.append(entry.text);
  const std::size_t textSize = entryText_.size();
  // Lines are copied a chunk at a time, reading past the text.
  entryText_.append(kChunk, ' ');
  const std::string_view text(entryText_.data(), textSize);
  const int columns = columns_[column];
  const bool plain = Cp437Encoder::IsPrintableAscii(text);
  // Each line goes straight into text_: its length, its converted text, the
  // blanks that fill the box (a blank is itself in every character set) and
  // the rule that closes it. A line holds at least one byte of the text, or
  // is the only line.
  const std::size_t lines = text.size() + 1;
  ReserveText(lines * (sizeof(PieceLength) + static_cast<std::size_t>(columns) + vertical_.size()) +
              text.size() * Cp437Encoder::kMaxBytesPerByte);
  Wrapped wrapped{textUsed_, 0, 1};
  const std::size_t evenLength = static_cast<std::size_t>(columns) + vertical_.size();
  auto store = [&](const BoxLine& line) {
    // No text of a line of the file comes near so many lines.
    if (wrapped.count == Wrapped::kMaxCount) return;
    char* const start = text_.get() + textUsed_ + sizeof(PieceLength);
    const char* const from = text.data() + line.begin;
    const std::size_t size = line.end - line.begin;
    char* at = start;
    // Each move below may write past its end, into what the next one
    // writes, or the slack of text_.
    if (plain || grid_.encoder == nullptr) {
      CopyChunks(at, from, size);
      at += size;
    } else {
      at += grid_.encoder->Encode({from, size}, at);
    }
    CopyChunks(at, kBlanks.data(), static_cast<std::size_t>(columns - line.used));
    at += columns - line.used;
    std::memcpy(at, verticalBytes_.data(), verticalBytes_.size());
    at += vertical_.size();
    // At most kMaxBytesPerByte bytes for each of kMaxWidth columns.
    const auto stored = static_cast<PieceLength>(at - start);
    if (stored != evenLength) wrapped.even = 0;
    std::memcpy(start - sizeof stored, &stored, sizeof stored);
    textUsed_ += sizeof stored + stored;
    ++wrapped.count;
  };
  if (plain) {
    BoxFiller<true, decltype(store)>(columns, glyphColumns_, store).Wrapped(text);
  } else {
    BoxFiller<false, decltype(store)>(columns, glyphColumns_, store).Wrapped(text);
  }
  if (kept) cache_[cached] = wrapped;
  return wrapped;
}

void CalendarPrinter::ReserveText(std::size_t more) {
  const std::size_t needed = textUsed_ + more + kCopyWidth;
  if (needed <= textRoom_) return;
  // Doubling, into room that is not cleared first: it is written before it
  // is read.
  const std::size_t room = std::max(2 * textRoom_, needed);
  std::unique_ptr<char[]> grown = std::make_unique_for_overwrite<char[]>(room);
  if (textUsed_ != 0) std::memcpy(grown.get(), text_.get(), textUsed_);
  text_ = std::move(grown);
  textRoom_ = room;
}

void CalendarPrinter::BeginMonth(int month, int year) {
  month_ = month;
  year_ = year;
  days_ = DaysInMonth(month, year);
  lead_ =
      (JulianDayOfWeek(DateToJulian(month, 1, year)) + (grid_.mondayFirst ? kDays - 1 : 0)) % kDays;
  for (std::vector<Wrapped>& day : entries_) day.clear();
  if (cache_.empty()) {
    // Nothing is kept from one month to the next.
    textUsed_ = 0;
  }
}

void CalendarPrinter::Add(int day, const DueEntry& entry) {
  entries_[static_cast<std::size_t>(day - 1)].push_back(Wrap(entry, ColumnOf(day)));
}

// Where Print puts the lines: Line takes a whole line, Room gives room for
// a row of at most `size` bytes and Done ends the row at `end`.
class CalendarPrinter::SinkOutput {
 public:
  SinkOutput(const LineSink& sink, std::vector<char>& row) : sink_(sink), row_(row) {}
  void Line(std::string_view line) { sink_(line); }
  char* Room(std::size_t) { return row_.data(); }
  void Done(char* end) { sink_({row_.data(), static_cast<std::size_t>(end - row_.data())}); }
  // Room for `rows` rows of `rowBytes` bytes each, line feed included.
  std::size_t RowsThatFit(std::size_t rows, std::size_t) const { return rows; }
  char* Rows(std::size_t rows, std::size_t rowBytes) {
    block_.resize(rows * rowBytes);
    return block_.data();
  }
  void RowsDone(std::size_t rows, std::size_t rowBytes) {
    for (std::size_t r = 0; r < rows; ++r) sink_({block_.data() + r * rowBytes, rowBytes - 1});
  }

 private:
  const LineSink& sink_;
  std::vector<char>& row_;
  std::vector<char> block_;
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
    start_ = out_.Reserve(size);
    return start_;
  }
  void Done(char* end) {
    out_.Commit(static_cast<std::size_t>(end - start_));
    out_.Put('\n');
  }
  std::size_t RowsThatFit(std::size_t rows, std::size_t rowBytes) const {
    return std::max<std::size_t>(1, std::min(rows, out_.capacity() / rowBytes));
  }
  char* Rows(std::size_t rows, std::size_t rowBytes) { return out_.Reserve(rows * rowBytes); }
  void RowsDone(std::size_t rows, std::size_t rowBytes) { out_.Commit(rows * rowBytes); }

 private:
  BufferedWriter& out_;
  char* start_ = nullptr;
};

void CalendarPrinter::PrintMonth(const LineSink& sink) {
  SinkOutput output(sink, line_);
  Print(output);
}

void CalendarPrinter::PrintMonth(BufferedWriter& out) {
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
  const int weeks = (lead_ + days_ + kDays - 1) / kDays;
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
    bool even = true;
    std::array<std::string_view, kDays> firstRow = blanks;
    for (int c = 0; c < kDays; ++c) {
      boxes[c] = {};
      const int day = week * kDays + c - lead_ + 1;
      if (day < 1 || day > days_) continue;
      if (day == highlightDay) litColumn = c;
      firstRow[c] = numbers_[columns_[c] == narrow_ ? 0 : 1][static_cast<std::size_t>(day)];
      const std::vector<Wrapped>& entries = entries_[static_cast<std::size_t>(day - 1)];
      boxes[c] = {entries.data(), entries.data() + entries.size(), 0, 0};
      std::size_t lines = 1;
      for (const Wrapped& entry : entries) {
        lines += entry.count;
        even = even && entry.even;
      }
      height = std::max(height, lines);
    }
    even = even && litColumn < 0;
    // The rows of crowded weeks run to hundreds of thousands in a year: each
    // kept line of a box, with the rule that closes it, is copied as it
    // stands, in one fixed move when it is short.
    for (std::size_t row = 0; row < (even ? 1 : height); ++row) {
      char* at = output.Room(line_.size());
      const auto put = [&at](const char* bytes, std::size_t size) {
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
          if (box.left == 0 && box.next != box.end) {
            box.at = box.next->offset;
            box.left = box.next->count;
            ++box.next;
          }
          if (box.left == 0) {
            piece = blanks[c];
          } else {
            PieceLength length = 0;
            std::memcpy(&length, text_.get() + box.at, sizeof length);
            piece = {text_.get() + box.at + sizeof length, length};
            box.at += sizeof length + length;
            --box.left;
          }
        }
        if (c == litColumn) {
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
    if (even) PrintEvenRows(output, boxes, blanks, height - 1);
    output.Line(week + 1 < weeks ? between_ : bottom_);
  }
}

template <class Output>
void CalendarPrinter::PrintEvenRows(Output& output, std::array<BoxCursor, kDays>& boxes,
                                    const std::array<std::string_view, kDays>& blanks,
                                    std::size_t rows) {
  std::array<std::size_t, kDays> pieceAt{}, pieceSize{};
  std::size_t rowBytes = vertical_.size();
  for (int c = 0; c < kDays; ++c) {
    pieceAt[c] = rowBytes;
    pieceSize[c] = blanks[c].size();
    rowBytes += pieceSize[c];
  }
  ++rowBytes;  // the line feed
  constexpr std::size_t kStored = sizeof(PieceLength);
  while (rows > 0) {
    const std::size_t count = output.RowsThatFit(
        std::min(rows, std::max<std::size_t>(1, kEvenBlockBytes / rowBytes)), rowBytes);
    char* const block = output.Rows(count, rowBytes);
    for (std::size_t r = 0; r < count; ++r) {
      char* const row = block + r * rowBytes;
      std::memcpy(row, vertical_.data(), vertical_.size());
      row[rowBytes - 1] = '\n';
    }
    for (int c = 0; c < kDays; ++c) {
      const std::size_t size = pieceSize[c];
      char* to = block + pieceAt[c];
      BoxCursor& box = boxes[c];
      std::size_t left = count;
      while (left > 0) {
        if (box.left == 0) {
          if (box.next == box.end) {
            for (; left > 0; --left, to += rowBytes) CopyPiece(to, blanks[c].data(), size);
            break;
          }
          box.at = box.next->offset;
          box.left = box.next->count;
          ++box.next;
        }
        const std::size_t take = std::min<std::size_t>(left, box.left);
        const char* from = text_.get() + box.at + kStored;
        for (std::size_t i = 0; i < take; ++i, to += rowBytes, from += kStored + size) {
          CopyPiece(to, from, size);
        }
        box.at += take * (kStored + size);
        box.left -= static_cast<std::uint32_t>(take);
        left -= take;
      }
    }
    output.RowsDone(count, rowBytes);
    rows -= count;
  }
}

}  // namespace bn
