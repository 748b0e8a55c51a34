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

}  // namespace

CalendarPrinter::CalendarPrinter(const CalendarGrid& grid, std::size_t slotCount)
    : grid_(grid), glyphColumns_(WidthsOf(grid.encoder)) {
  static_assert(kChunk <= kSlack && kWrapReadAhead <= kSlack &&
                Cp437Encoder::kMaxBytesPerByte <= kSlack);
  ReserveText(0);
  const int inner =
      std::clamp(grid.width, CalendarGrid::kMinWidth, CalendarGrid::kMaxWidth) - (kDays + 1);
  narrow_ = inner / kDays;
  for (int c = 0; c < kDays; ++c) columns_[c] = narrow_ + (c < inner % kDays ? 1 : 0);
  cache_.resize(2 * slotCount);
  MakeRules();
  MakeHeader();
  MakeFixedPieces();
  // A glyph takes at most kMaxBytesPerByte bytes for each of its columns.
  line_.resize(
      WithSlack(Cp437Encoder::kMaxBytesPerByte * static_cast<std::size_t>(inner + kDays + 1) +
                kDays * (kCalendarHighlightOn.size() + kCalendarHighlightOff.size())));
}

void CalendarPrinter::MakeRules() {
  const RuleSet& set = grid_.rules == CalendarGrid::Rules::kAscii ? kAsciiRules : kCp437Rules;
  AppendEncoded(vertical_, std::string_view(&set.vertical, 1));
  vertical_.copy(verticalBytes_.data(), verticalBytes_.size());
  top_ = RuleLine(set.top.left, set.top.middle, set.top.right);
  between_ = RuleLine(set.between.left, set.between.middle, set.between.right);
  bottom_ = RuleLine(set.bottom.left, set.bottom.middle, set.bottom.right);
}

void CalendarPrinter::MakeHeader() {
  const char vertical =
      grid_.rules == CalendarGrid::Rules::kAscii ? kAsciiRules.vertical : kCp437Rules.vertical;
  const bool fullNames = narrow_ >= static_cast<int>(kFullNameWidth);
  std::string names(1, vertical);
  for (int c = 0; c < kDays; ++c) {
    std::string_view name =
        kWeekdayNames[static_cast<std::size_t>((c + (grid_.mondayFirst ? 1 : 0)) % kDays)];
    if (!fullNames) name = name.substr(0, kShortNameWidth);
    const std::size_t pad = static_cast<std::size_t>(columns_[c]) - name.size();
    names.append(pad / 2, ' ').append(name).append(pad - pad / 2, ' ');
    names += vertical;
  }
  AppendEncoded(header_, names);
}

// The pieces every month shares, for the narrow and the wide boxes in turn:
// a blank line, then the top line of each day, each closed by its rule.
void CalendarPrinter::MakeFixedPieces() {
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
  fixed_.resize(WithSlack(fixed.size()));
  for (std::size_t variant = 0; variant < 2; ++variant) {
    for (std::size_t day = 1; day < numbers_[variant].size(); ++day) {
      const std::size_t end = day + 1 < numbers_[variant].size() ? numberAt[variant][day + 1]
                              : variant == 0                     ? blankAt[1]
                                                                 : fixed.size();
      numbers_[variant][day] = {fixed_.data() + numberAt[variant][day],
                                end - numberAt[variant][day]};
    }
  }
  for (int c = 0; c < kDays; ++c) {
    const std::size_t columns = static_cast<std::size_t>(columns_[c]);
    blanks_[c] = {fixed_.data() + blankAt[VariantOf(c)], columns + vertical_.size()};
  }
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

// The text shown for `entry`, its time first, followed in entryText_ by the
// slack of blanks that the wrapper and the moves of KeepLine read.
std::string_view CalendarPrinter::EntryText(const DueEntry& entry) {
  entryText_.clear();
  if (DueEntryShowsTime(entry)) {
    char time[kTwelveHourTextMax];
    bool pm = false;
    entryText_.append(time, Format12HourTime(entry.timeOfDay, time, pm));
    entryText_.append(pm ? kAfternoon : kMorning);
  }
  entryText_.append(entry.text);
  const std::size_t textSize = entryText_.size();
  entryText_.append(kSlack, ' ');
  return {entryText_.data(), textSize};
}

CalendarPrinter::Wrapped CalendarPrinter::Wrap(const DueEntry& entry, int column) {
  const std::size_t cached = 2 * entry.indexSlot + VariantOf(column);
  const bool kept = cached < cache_.size();
  if (kept && cache_[cached].count != 0) return cache_[cached];

  const std::string_view text = EntryText(entry);
  const int columns = columns_[column];
  const bool plain = Cp437Encoder::IsPrintableAscii(text);
  // A line holds at least one byte of the text, or is the only line.
  const std::size_t lines = text.size() + 1;
  ReserveText(lines * (sizeof(PieceLength) + static_cast<std::size_t>(columns) + vertical_.size()) +
              text.size() * Cp437Encoder::kMaxBytesPerByte);
  Wrapped wrapped{textUsed_, 0, true};
  auto keep = [&](const BoxLine& line) { KeepLine(text, line, columns, plain, wrapped); };
  if (plain) {
    BoxWrapper<true, decltype(keep)>(columns, glyphColumns_, keep).Wrap(text);
  } else {
    BoxWrapper<false, decltype(keep)>(columns, glyphColumns_, keep).Wrap(text);
  }
  if (kept) cache_[cached] = wrapped;
  return wrapped;
}

// Keeps `line` at the end of text_: its length, its converted text, the
// blanks that fill the box (a blank is itself in every character set) and
// the rule that closes it. Each move may write past its end, into what the
// next one writes or the slack.
void CalendarPrinter::KeepLine(std::string_view text, const BoxLine& line, int columns, bool plain,
                               Wrapped& wrapped) {
  // No text of a line of the file comes near so many lines.
  if (wrapped.count == std::numeric_limits<std::uint32_t>::max()) return;
  char* const start = text_.get() + textUsed_ + sizeof(PieceLength);
  const char* const from = text.data() + line.begin;
  const std::size_t size = line.end - line.begin;
  char* at = start;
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
  static_assert(CalendarGrid::kMaxWidth * Cp437Encoder::kMaxBytesPerByte <
                std::numeric_limits<PieceLength>::max());
  const auto stored = static_cast<PieceLength>(at - start);
  if (stored != static_cast<std::size_t>(columns) + vertical_.size()) wrapped.even = false;
  std::memcpy(start - sizeof stored, &stored, sizeof stored);
  textUsed_ += sizeof stored + stored;
  ++wrapped.count;
}

void CalendarPrinter::ReserveText(std::size_t more) {
  const std::size_t needed = WithSlack(textUsed_ + more);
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
  PrintHeading(output);
  const JulianDay first = DateToJulian(month_, 1, year_);
  const int weeks = (lead_ + days_ + kDays - 1) / kDays;
  const int highlightDay =
      grid_.highlight && *grid_.highlight >= first && *grid_.highlight < first + days_
          ? *grid_.highlight - first + 1
          : 0;
  for (int w = 0; w < weeks; ++w) {
    Week week = LayOutWeek(w, highlightDay);
    // The rows of crowded weeks run to hundreds of thousands in a year: each
    // kept line of a box, with the rule that closes it, is copied as it
    // stands, in one fixed move when it is short.
    for (std::size_t row = 0; row < (week.even ? 1 : week.height); ++row) {
      PrintRow(output, week, row);
    }
    if (week.even) PrintEvenRows(output, week, week.height - 1);
    output.Line(w + 1 < weeks ? between_ : bottom_);
  }
}

// The month's title centred over the grid, the top rule and the day names.
template <class Output>
void CalendarPrinter::PrintHeading(Output& output) const {
  const std::string title = std::string(kMonthNames[month_ - 1]) + " " + std::to_string(year_);
  int used = kDays + 1;
  for (const int c : columns_) used += c;
  const int pad = std::max(0, used - static_cast<int>(title.size())) / 2;
  output.Line(std::string(static_cast<std::size_t>(pad), ' ') + title);
  output.Line(top_);
  output.Line(header_);
  output.Line(between_);
}

CalendarPrinter::Week CalendarPrinter::LayOutWeek(int week, int highlightDay) const {
  Week out;
  for (int c = 0; c < kDays; ++c) {
    out.firstRow[c] = blanks_[c];
    const int day = week * kDays + c - lead_ + 1;
    if (day < 1 || day > days_) continue;
    if (day == highlightDay) out.litColumn = c;
    out.firstRow[c] = numbers_[VariantOf(c)][static_cast<std::size_t>(day)];
    const std::vector<Wrapped>& entries = entries_[static_cast<std::size_t>(day - 1)];
    out.boxes[c] = {entries.data(), entries.data() + entries.size(), 0, 0};
    std::size_t lines = 1;
    for (const Wrapped& entry : entries) {
      lines += entry.count;
      out.even = out.even && entry.even;
    }
    out.height = std::max(out.height, lines);
  }
  out.even = out.even && out.litColumn < 0;
  return out;
}

inline std::string_view CalendarPrinter::NextPiece(BoxCursor& box, int column) {
  if (box.left == 0 && box.next != box.end) {
    box.at = box.next->offset;
    box.left = box.next->count;
    ++box.next;
  }
  if (box.left == 0) return blanks_[column];
  PieceLength length = 0;
  std::memcpy(&length, text_.get() + box.at, sizeof length);
  const std::string_view piece{text_.get() + box.at + sizeof length, length};
  box.at += sizeof length + length;
  --box.left;
  return piece;
}

// Today's box: its text between the highlight's two sequences, then its rule.
inline char* CalendarPrinter::PutLit(char* at, std::string_view piece) const {
  const std::size_t text = piece.size() - vertical_.size();
  std::memcpy(at, kCalendarHighlightOn.data(), kCalendarHighlightOn.size());
  at += kCalendarHighlightOn.size();
  std::memcpy(at, piece.data(), text);
  at += text;
  std::memcpy(at, kCalendarHighlightOff.data(), kCalendarHighlightOff.size());
  at += kCalendarHighlightOff.size();
  std::memcpy(at, vertical_.data(), vertical_.size());
  return at + vertical_.size();
}

template <class Output>
void CalendarPrinter::PrintRow(Output& output, Week& week, std::size_t row) {
  char* at = output.Room(line_.size());
  std::memcpy(at, vertical_.data(), vertical_.size());
  at += vertical_.size();
  for (int c = 0; c < kDays; ++c) {
    const std::string_view piece = row == 0 ? week.firstRow[c] : NextPiece(week.boxes[c], c);
    if (c == week.litColumn) {
      at = PutLit(at, piece);
    } else if (piece.size() <= kSlack) {
      std::memcpy(at, piece.data(), kSlack);
      at += piece.size();
    } else {
      std::memcpy(at, piece.data(), piece.size());
      at += piece.size();
    }
  }
  output.Done(at);
}

template <class Output>
void CalendarPrinter::PrintEvenRows(Output& output, Week& week, std::size_t rows) {
  std::size_t rowBytes = vertical_.size();
  for (int c = 0; c < kDays; ++c) rowBytes += blanks_[c].size();
  ++rowBytes;  // the line feed
  while (rows > 0) {
    const std::size_t count = output.RowsThatFit(
        std::min(rows, std::max<std::size_t>(1, kEvenBlockBytes / rowBytes)), rowBytes);
    char* const block = output.Rows(count, rowBytes);
    for (std::size_t r = 0; r < count; ++r) {
      char* const row = block + r * rowBytes;
      std::memcpy(row, vertical_.data(), vertical_.size());
      row[rowBytes - 1] = '\n';
    }
    std::size_t pieceAt = vertical_.size();
    for (int c = 0; c < kDays; ++c) {
      FillEvenColumn(block + pieceAt, rowBytes, count, week.boxes[c], c);
      pieceAt += blanks_[c].size();
    }
    output.RowsDone(count, rowBytes);
    rows -= count;
  }
}

// One box's pieces down `rows` rows of a block from `to`: its kept lines,
// then blank lines.
void CalendarPrinter::FillEvenColumn(char* to, std::size_t rowBytes, std::size_t rows,
                                     BoxCursor& box, int column) const {
  const std::string_view blank = blanks_[column];
  const std::size_t size = blank.size();
  constexpr std::size_t kStored = sizeof(PieceLength);
  while (rows > 0) {
    if (box.left == 0) {
      if (box.next == box.end) {
        for (; rows > 0; --rows, to += rowBytes) CopyPiece(to, blank.data(), size);
        return;
      }
      box.at = box.next->offset;
      box.left = box.next->count;
      ++box.next;
    }
    const std::size_t take = std::min<std::size_t>(rows, box.left);
    const char* from = text_.get() + box.at + kStored;
    for (std::size_t i = 0; i < take; ++i, to += rowBytes, from += kStored + size) {
      CopyPiece(to, from, size);
    }
    box.at += take * (kStored + size);
    box.left -= static_cast<std::uint32_t>(take);
    rows -= take;
  }
}

}  // namespace bn
