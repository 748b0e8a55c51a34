#include "due/DuePeriodScan.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "due/DueMatching.h"
#include "store/FileLines.h"
#include "store/ReminderEntry.h"
#include "store/ReminderFile.h"

namespace bn {
namespace {

// The fixed columns of a line, 0-based, as ParseReminderLine reads them.
constexpr std::size_t kClassColumn = 1;
constexpr std::size_t kDateKeyColumn = 2;
constexpr std::size_t kTimeColumn = kDateKeyColumn + kDateKeyWidth;
constexpr std::size_t kTextColumn = kFixedColumns;

constexpr std::size_t kCompactDateWidth = 8;
constexpr std::size_t kMonthDayWidth = 4;
constexpr std::size_t kDayOfMonthColumn = 2;
constexpr std::size_t kDayOfMonthWidth = 2;
constexpr std::string_view kOneTimePadding = "           ";

std::string_view Piece(std::string_view text, std::size_t pos, std::size_t count) {
  return pos < text.size() ? text.substr(pos, count) : std::string_view{};
}

// Up to eight bytes as one number; keys of one list all have one width, so
// equal numbers mean equal bytes.
std::uint64_t PackKey(std::string_view bytes) {
  std::uint64_t key = 0;
  for (const char c : bytes) key = key << 8 | static_cast<unsigned char>(c);
  return key;
}

}  // namespace

DueEntry DuePeriodScan::EntryOf(const DueLine& due) const {
  // Every line that may fall due holds at least its class letter; most are
  // whole, time columns and text included.
  const char* begin = blocks_[due.offset >> kBlockShift].get() + (due.offset & (kBlockSize - 1));
  if (due.length >= kTextColumn) {
    return {{begin + kClassColumn, 1},
            {begin + kTimeColumn, kTimeWidth},
            {begin + kTextColumn, due.length - kTextColumn},
            due.line,
            due.slot};
  }
  const std::string_view line(begin, due.length);
  return {
      Piece(line, kClassColumn, 1), Piece(line, kTimeColumn, kTimeWidth), {}, due.line, due.slot};
}

// The X-days lines due on the day being walked, kept in file order from one
// day to the next: spans that have ended are dropped and spans that have begun
// are merged in, so a day costs about as much as its due spans. A day that
// does not follow the previous one (the day texts of the period ran into a
// fifth year digit) is rebuilt from the start.
class DuePeriodScan::SpanWalk {
 public:
  explicit SpanWalk(const std::vector<Span>& spans) : spans_(spans) {}

  const std::vector<DueLine>& DueOn(JulianDay day) {
    if (!started_ || day < previous_) {
      active_.clear();
      next_ = 0;
      started_ = true;
    }
    previous_ = day;
    if (!active_.empty() && earliestLast_ < day) {
      std::erase_if(active_, [day](const Span& s) { return s.last < day; });
    }
    begun_.clear();
    for (; next_ < spans_.size() && spans_[next_].first <= day; ++next_) {
      if (spans_[next_].last >= day) begun_.push_back(spans_[next_]);
    }
    if (!begun_.empty()) {
      std::sort(begun_.begin(), begun_.end(), ByLine);
      merged_.clear();
      std::merge(active_.begin(), active_.end(), begun_.begin(), begun_.end(),
                 std::back_inserter(merged_), ByLine);
      active_.swap(merged_);
    }
    earliestLast_ = std::numeric_limits<JulianDay>::max();
    due_.clear();
    for (const Span& s : active_) {
      earliestLast_ = std::min(earliestLast_, s.last);
      due_.push_back(s.due);
    }
    return due_;
  }

 private:
  static bool ByLine(const Span& a, const Span& b) { return a.due.line < b.due.line; }

  const std::vector<Span>& spans_;
  std::size_t next_ = 0;
  bool started_ = false;
  JulianDay previous_ = 0;
  JulianDay earliestLast_ = 0;
  std::vector<Span> active_, begun_, merged_;
  std::vector<DueLine> due_;
};

// Which lines can fall due on some day of a period: exactly those that the
// day matching accepts for one of its days, judged from each line's own
// columns and a summary of the days (their range of day numbers and which
// month-days, days of the month and weekdays they hold). A key that is not
// digits where a day's compact date has digits can match no day.
class DuePeriodScan::PeriodFilter {
 public:
  PeriodFilter(std::string_view startDateText, std::int32_t dayCount) {
    for (std::int32_t offset = 0; offset < dayCount; ++offset) {
      const ReportDay day = MakeReportDay(startDateText, offset);
      const std::string_view compact = day.compactDate;
      any_ = true;
      first_ = std::min(first_, day.julian);
      last_ = std::max(last_, day.julian);
      if (compact.size() == kCompactDateWidth) {
        firstDated_ = std::min(firstDated_, day.julian);
        lastDated_ = std::max(lastDated_, day.julian);
      }
      if (compact.size() >= kMonthDayWidth) {
        if (const int v = Digits(compact.substr(0, kMonthDayWidth)); v >= 0) monthDays_[v] = true;
        if (const int v = Digits(compact.substr(kDayOfMonthColumn, kDayOfMonthWidth)); v >= 0) {
          monthly_[v] = true;
        }
      }
      if (day.weekday >= 0 && day.weekday < static_cast<int>(weekdays_.size())) {
        weekdays_[static_cast<std::size_t>(day.weekday)] = true;
      }
    }
  }

  // The weekdays the period's days fall on.
  const std::bitset<7>& Weekdays() const { return weekdays_; }

  bool Keeps(std::string_view line) const {
    const std::string_view entryClass = Piece(line, kClassColumn, 1);
    if (!any_ || entryClass.empty()) return false;
    const std::string_view key = Piece(line, kDateKeyColumn, kDateKeyWidth);
    switch (entryClass[0]) {
      case 'O': {
        if (key.size() != kDateKeyWidth || key.substr(kCompactDateWidth) != kOneTimePadding) {
          return false;
        }
        const int month = Digits(key.substr(0, 2)), day = Digits(key.substr(2, 2)),
                  year = Digits(key.substr(4, 4));
        if (month < 0 || day < 0 || year < 0) return false;
        const JulianDay julian = DateToJulian(month, day, year);
        return firstDated_ <= julian && julian <= lastDated_;
      }
      case 'X': {
        const JulianDay first = XDaysFirstDay(key), last = XDaysLastDay(key);
        return first <= last && first <= last_ && first_ <= last;
      }
      case 'Y':
      case 'P': {
        const int v = key.size() >= kMonthDayWidth ? Digits(key.substr(0, kMonthDayWidth)) : -1;
        return v >= 0 && monthDays_[static_cast<std::size_t>(v)];
      }
      case 'M': {
        const int v = key.size() >= kDayOfMonthWidth ? Digits(key.substr(0, kDayOfMonthWidth)) : -1;
        return v >= 0 && monthly_[static_cast<std::size_t>(v)];
      }
      case 'K':
        for (std::size_t w = 0; w < kPaddedWeekdayNames.size(); ++w) {
          if (key == kPaddedWeekdayNames[w]) return weekdays_[w];
        }
        return false;
      case 'D':
        return true;
      default:
        return false;
    }
  }

 private:
  // The value of a run of decimal digits, -1 when any byte is not one.
  static int Digits(std::string_view text) {
    int value = 0;
    for (const char c : text) {
      if (c < '0' || c > '9') return -1;
      value = value * 10 + (c - '0');
    }
    return value;
  }

  bool any_ = false;
  JulianDay first_ = std::numeric_limits<JulianDay>::max();
  JulianDay last_ = std::numeric_limits<JulianDay>::min();
  JulianDay firstDated_ = std::numeric_limits<JulianDay>::max();
  JulianDay lastDated_ = std::numeric_limits<JulianDay>::min();
  std::bitset<10000> monthDays_;  // MMDD
  std::bitset<100> monthly_;      // DD
  std::bitset<7> weekdays_;
};

// The position of the line the splitter has just handed on; line positions
// are 32 bits.
DuePeriodScan::LineIndex DuePeriodScan::LastLinePosition(const LineSplitter& splitter) {
  if (splitter.LineCount() > std::numeric_limits<LineIndex>::max()) {
    throw std::length_error("reminder file too large");
  }
  return static_cast<LineIndex>(splitter.LineCount() - 1);
}

DuePeriodScan::DuePeriodScan(std::string fileBytes) {
  // Split as SplitLines does, without a list of all the lines.
  LineSplitter splitter(kLineColumns);
  const auto file = [&](std::string_view line) { IndexLine(line, LastLinePosition(splitter)); };
  splitter.Feed(fileBytes, file);
  splitter.Finish(file);
  std::string().swap(fileBytes);
  lineCount_ = splitter.LineCount();
  GroupAndNumber();
}

std::optional<DuePeriodScan> DuePeriodScan::TryReadForPeriod(const std::filesystem::path& file,
                                                             std::string_view startDateText,
                                                             std::int32_t dayCount,
                                                             FileError& error) {
  const PeriodFilter filter(startDateText, dayCount);
  DuePeriodScan scan;
  scan.weekdays_ = filter.Weekdays();
  LineSplitter splitter(kLineColumns);
  const auto keep = [&](std::string_view line) {
    const LineIndex position = LastLinePosition(splitter);
    if (filter.Keeps(line)) scan.IndexLine(line, position);
  };
  if (!TryReadFilePieces(
          file, [&](std::string_view piece) { splitter.Feed(piece, keep); }, error)) {
    return std::nullopt;
  }
  splitter.Finish(keep);
  scan.lineCount_ = splitter.LineCount();
  scan.GroupAndNumber();
  return scan;
}

std::uint32_t DuePeriodScan::Keep(std::string_view line) {
  if (kBlockSize - lastBlockUsed_ < line.size()) {
    // Offsets are 32 bits.
    if (blocks_.size() >= (std::size_t{1} << (32 - kBlockShift))) {
      throw std::length_error("reminder file too large");
    }
    blocks_.emplace_back(new char[kBlockSize]);  // not zeroed: only what is kept is touched
    lastBlockUsed_ = 0;
  }
  char* at = blocks_.back().get() + lastBlockUsed_;
  if (!line.empty()) std::memcpy(at, line.data(), line.size());
  const auto offset =
      static_cast<std::uint32_t>((blocks_.size() - 1) << kBlockShift) + lastBlockUsed_;
  lastBlockUsed_ += static_cast<std::uint32_t>(line.size());
  return offset;
}

void DuePeriodScan::IndexLine(std::string_view line, LineIndex position) {
  const std::string_view entryClass = Piece(line, kClassColumn, 1);
  if (entryClass.empty()) return;
  const std::string_view key = Piece(line, kDateKeyColumn, kDateKeyWidth);
  // Only lines that can fall due are kept, each once.
  const auto due = [&] {
    return DueLine{Keep(line), position, 0, static_cast<std::uint8_t>(line.size())};
  };
  switch (entryClass[0]) {
    case 'O':
      if (key.size() == kDateKeyWidth && key.substr(kCompactDateWidth) == kOneTimePadding) {
        oneTimeKeyed_.push_back({PackKey(key.substr(0, kCompactDateWidth)), due()});
      }
      break;
    case 'X': {
      const JulianDay first = XDaysFirstDay(key), last = XDaysLastDay(key);
      if (first <= last) spans_.push_back({first, last, due()});
      break;
    }
    case 'Y':
    case 'P':
      if (key.size() >= kMonthDayWidth) {
        monthDayKeyed_.push_back({PackKey(key.substr(0, kMonthDayWidth)), due()});
      }
      break;
    case 'M':
      if (key.size() >= kDayOfMonthWidth) {
        monthlyKeyed_.push_back({PackKey(key.substr(0, kDayOfMonthWidth)), due()});
      }
      break;
    case 'K':
      for (std::size_t w = 0; w < kPaddedWeekdayNames.size(); ++w) {
        if (key == kPaddedWeekdayNames[w]) {
          everyWeek_[w].push_back(due());
          break;
        }
      }
      break;
    case 'D': {
      const DueLine daily = due();
      daily_.push_back(daily);
      for (std::size_t w = 0; w < everyWeek_.size(); ++w) {
        if (weekdays_[w]) everyWeek_[w].push_back(daily);
      }
      break;
    }
    default:
      break;
  }
}

void DuePeriodScan::GroupAndNumber() {
  const auto group = [](std::vector<KeyedLine>& keyed, KeyedLines& into) {
    // Lines of one key in the file order they were found in: the line
    // position breaks ties, so no stable sort (and its buffer) is needed.
    std::sort(keyed.begin(), keyed.end(), [](const KeyedLine& a, const KeyedLine& b) {
      return a.key != b.key ? a.key < b.key : a.due.line < b.due.line;
    });
    into.lines.reserve(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) {
      if (i == 0 || keyed[i].key != keyed[i - 1].key) {
        into.keys.push_back(keyed[i].key);
        into.starts.push_back(static_cast<std::uint32_t>(i));
      }
      into.lines.push_back(keyed[i].due);
    }
    into.starts.push_back(static_cast<std::uint32_t>(keyed.size()));
    into.keys.shrink_to_fit();
    into.starts.shrink_to_fit();
    std::vector<KeyedLine>().swap(keyed);
  };
  group(oneTimeKeyed_, oneTime_);
  group(monthDayKeyed_, monthDay_);
  group(monthlyKeyed_, monthly_);
  for (auto& list : everyWeek_) list.shrink_to_fit();
  daily_.shrink_to_fit();
  spans_.shrink_to_fit();
  std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) {
    return a.first != b.first ? a.first < b.first : a.due.line < b.due.line;
  });
  NumberSlots();
}

void DuePeriodScan::NumberSlots() {
  // Slots run on through each list, so that a walk down a list reads what a
  // report keeps by slot mostly in sequence. A daily line keeps its one slot
  // in all eight lists it stands in, so that what is kept for it is kept
  // once: every line that can fall due has exactly one slot.
  std::uint32_t next = 0;  // at most the line count
  const auto number = [&](DueLine& due) { due.slot = next++; };
  for (KeyedLines* keyed : {&oneTime_, &monthDay_, &monthly_}) {
    for (DueLine& due : keyed->lines) number(due);
  }
  for (DueLine& due : daily_) number(due);
  for (auto& list : everyWeek_) {
    // Both lists are in file order, so the daily lines are found in one pass.
    auto daily = daily_.begin();
    for (DueLine& due : list) {
      if (daily != daily_.end() && daily->line == due.line) {
        due.slot = (daily++)->slot;
      } else {
        number(due);
      }
    }
  }
  for (Span& span : spans_) number(span.due);
  slotCount_ = next;
}

void DuePeriodScan::Run(std::string_view startDateText, std::int32_t dayCount,
                        DueScanOutput& output) const {
  // A run of due lines in file order, as the walk merges them; `head` is the
  // line of `next`, or kNone once the run is used up, so that choosing the
  // lowest head needs no test of which runs are left.
  constexpr LineIndex kNone = std::numeric_limits<LineIndex>::max();
  struct Run {
    const DueLine* next;
    const DueLine* end;
    LineIndex head;
  };
  const auto run = [](const DueLine* from, const DueLine* to) {
    return Run{from, to, from != to ? from->line : kNone};
  };
  const auto whole = [&](const std::vector<DueLine>& list) {
    return run(list.data(), list.data() + list.size());
  };
  const auto find = [&](const KeyedLines& keyed, std::string_view key) {
    const std::uint64_t packed = PackKey(key);
    const auto it = std::lower_bound(keyed.keys.begin(), keyed.keys.end(), packed);
    if (it == keyed.keys.end() || *it != packed) return run(nullptr, nullptr);
    const std::size_t k = static_cast<std::size_t>(it - keyed.keys.begin());
    return run(keyed.lines.data() + keyed.starts[k], keyed.lines.data() + keyed.starts[k + 1]);
  };

  SpanWalk spanWalk(spans_);
  for (std::int32_t offset = 0; offset < dayCount; ++offset) {
    const ReportDay day = MakeReportDay(startDateText, offset);
    const std::string_view compact = day.compactDate;
    const bool hasWeekday = day.weekday >= 0 && day.weekday < static_cast<int>(everyWeek_.size());
    std::array<Run, 5> runs;
    runs.fill(run(nullptr, nullptr));
    if (compact.size() == kCompactDateWidth) runs[0] = find(oneTime_, compact);
    if (compact.size() >= kMonthDayWidth) {
      runs[1] = find(monthDay_, compact.substr(0, kMonthDayWidth));
      runs[2] = find(monthly_, compact.substr(kDayOfMonthColumn, kDayOfMonthWidth));
    }
    runs[3] = whole(hasWeekday ? everyWeek_[static_cast<std::size_t>(day.weekday)] : daily_);
    runs[4] = whole(spanWalk.DueOn(day.julian));

    // The day's due lines in file order, handed out as the merge finds them.
    output.BeginDay(day);
    std::size_t nextLine = 0;
    for (;;) {
      // The run with the lowest head gives lines until it passes the
      // second-lowest head.
      std::size_t lowest = 0;
      for (std::size_t r = 1; r < runs.size(); ++r) {
        lowest = runs[r].head < runs[lowest].head ? r : lowest;
      }
      Run& from = runs[lowest];
      if (from.head == kNone) break;
      LineIndex bound = kNone;
      for (std::size_t r = 0; r < runs.size(); ++r) {
        if (r != lowest) bound = std::min(bound, runs[r].head);
      }
      do {
        const DueLine& due = *from.next++;
        output.BeforeLines(nextLine, std::size_t{due.line} - nextLine + 1);
        output.Due(EntryOf(due));
        nextLine = std::size_t{due.line} + 1;
      } while (from.next != from.end && from.next->line < bound);
      from.head = from.next != from.end ? from.next->line : kNone;
    }
    const bool anyDue = nextLine != 0;
    if (nextLine < lineCount_) output.BeforeLines(nextLine, lineCount_ - nextLine);
    output.EndDay(day, anyDue);
  }
}

}  // namespace bn
