#include "report/DuePeriodScan.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "report/DueMatching.h"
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
constexpr std::string_view kOneTimePadding = "           ";

std::string_view Piece(std::string_view text, std::size_t pos, std::size_t count) {
  return pos < text.size() ? text.substr(pos, count) : std::string_view{};
}

// Orders line positions by a prefix of their date key, then by position;
// works with the bare key on either side for equal_range.
template <std::size_t kFrom, std::size_t kWidth>
struct KeyOrder {
  const std::vector<std::string_view>* lines;

  std::string_view Key(std::uint32_t line) const {
    return Piece(Piece((*lines)[line], kDateKeyColumn, kDateKeyWidth), kFrom, kWidth);
  }
  bool operator()(std::uint32_t a, std::uint32_t b) const {
    const std::string_view ka = Key(a), kb = Key(b);
    return ka != kb ? ka < kb : a < b;
  }
  bool operator()(std::uint32_t a, std::string_view key) const { return Key(a) < key; }
  bool operator()(std::string_view key, std::uint32_t b) const { return key < Key(b); }
};

using OneTimeOrder = KeyOrder<0, kCompactDateWidth>;
using MonthDayOrder = KeyOrder<0, 4>;
using MonthlyOrder = KeyOrder<0, 2>;

// A run of line positions in file order.
struct LineRun {
  const std::uint32_t* next = nullptr;
  const std::uint32_t* end = nullptr;
};

template <typename Order>
LineRun KeyRun(const std::vector<std::uint32_t>& list, Order order, std::string_view key) {
  const auto [from, to] = std::equal_range(list.begin(), list.end(), key, order);
  return {list.data() + (from - list.begin()), list.data() + (to - list.begin())};
}

LineRun WholeRun(const std::vector<std::uint32_t>& list) {
  return {list.data(), list.data() + list.size()};
}

}  // namespace

// The X-days lines due on the day being walked, kept in file order from one
// day to the next: spans that have ended are dropped and spans that have begun
// are merged in, so a day costs about as much as its due spans. A day that
// does not follow the previous one (the day texts of the period ran into a
// fifth year digit) is rebuilt from the start.
class DuePeriodScan::SpanWalk {
 public:
  explicit SpanWalk(const std::vector<Span>& spans) : spans_(spans) {}

  const std::vector<LineIndex>& DueOn(JulianDay day) {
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
    lines_.clear();
    for (const Span& s : active_) {
      earliestLast_ = std::min(earliestLast_, s.last);
      lines_.push_back(s.line);
    }
    return lines_;
  }

 private:
  static bool ByLine(const Span& a, const Span& b) { return a.line < b.line; }

  const std::vector<Span>& spans_;
  std::size_t next_ = 0;
  bool started_ = false;
  JulianDay previous_ = 0;
  JulianDay earliestLast_ = 0;
  std::vector<Span> active_, begun_, merged_;
  std::vector<LineIndex> lines_;
};

DuePeriodScan::DuePeriodScan(std::string fileBytes)
    : bytes_(std::make_unique<const std::string>(std::move(fileBytes))),
      lines_(SplitLines(*bytes_)) {
  if (lines_.size() > std::numeric_limits<LineIndex>::max()) {
    throw std::length_error("reminder file has too many lines");
  }
  IndexLines();
}

std::string_view DuePeriodScan::KeyOf(LineIndex line) const {
  return Piece(lines_[line], kDateKeyColumn, kDateKeyWidth);
}

DueEntry DuePeriodScan::EntryOf(LineIndex line) const {
  const std::string_view text = lines_[line];
  return {Piece(text, kClassColumn, 1), Piece(text, kTimeColumn, kTimeWidth),
          Piece(text, kTextColumn, kTextWidth), line};
}

void DuePeriodScan::IndexLines() {
  for (LineIndex i = 0; i < lines_.size(); ++i) {
    const std::string_view entryClass = Piece(lines_[i], kClassColumn, 1);
    if (entryClass.empty()) continue;
    const std::string_view key = KeyOf(i);
    switch (entryClass[0]) {
      case 'O':
        if (key.size() == kDateKeyWidth && key.substr(kCompactDateWidth) == kOneTimePadding) {
          oneTime_.push_back(i);
        }
        break;
      case 'X': {
        const JulianDay first = XDaysFirstDay(key), last = XDaysLastDay(key);
        if (first <= last) spans_.push_back({first, last, i});
        break;
      }
      case 'Y':
      case 'P':
        if (key.size() >= 4) monthDay_.push_back(i);
        break;
      case 'M':
        if (key.size() >= 2) monthly_.push_back(i);
        break;
      case 'K':
        for (std::size_t w = 0; w < kPaddedWeekdayNames.size(); ++w) {
          if (key == kPaddedWeekdayNames[w]) weekly_[w].push_back(i);
        }
        break;
      case 'D':
        daily_.push_back(i);
        break;
      default:
        break;
    }
  }
  std::sort(oneTime_.begin(), oneTime_.end(), OneTimeOrder{&lines_});
  std::sort(monthDay_.begin(), monthDay_.end(), MonthDayOrder{&lines_});
  std::sort(monthly_.begin(), monthly_.end(), MonthlyOrder{&lines_});
  std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) {
    return a.first != b.first ? a.first < b.first : a.line < b.line;
  });
}

void DuePeriodScan::Run(std::string_view startDateText, std::int32_t dayCount,
                        DueScanOutput& output) const {
  SpanWalk spanWalk(spans_);
  const std::size_t lineCount = lines_.size();
  for (std::int32_t offset = 0; offset < dayCount; ++offset) {
    const ReportDay day = MakeReportDay(startDateText, offset);
    const std::string_view compact = day.compactDate;
    std::array<LineRun, 6> runs{};
    std::size_t runCount = 0;
    if (compact.size() == kCompactDateWidth) {
      runs[runCount++] = KeyRun(oneTime_, OneTimeOrder{&lines_}, compact);
    }
    if (compact.size() >= 4) {
      runs[runCount++] = KeyRun(monthDay_, MonthDayOrder{&lines_}, compact.substr(0, 4));
      runs[runCount++] = KeyRun(monthly_, MonthlyOrder{&lines_}, compact.substr(2, 2));
    }
    if (day.weekday >= 0 && day.weekday < static_cast<int>(weekly_.size())) {
      runs[runCount++] = WholeRun(weekly_[static_cast<std::size_t>(day.weekday)]);
    }
    runs[runCount++] = WholeRun(daily_);
    runs[runCount++] = WholeRun(spanWalk.DueOn(day.julian));

    output.BeginDay(day);
    std::size_t nextLine = 0;
    bool anyDue = false;
    for (;;) {
      // The lowest position among the runs' heads is the next due line.
      LineRun* lowest = nullptr;
      for (std::size_t r = 0; r < runCount; ++r) {
        if (runs[r].next != runs[r].end && (lowest == nullptr || *runs[r].next < *lowest->next)) {
          lowest = &runs[r];
        }
      }
      if (lowest == nullptr) break;
      const LineIndex line = *lowest->next++;
      output.BeforeLines(nextLine, line - nextLine + 1);
      output.Due(EntryOf(line));
      nextLine = std::size_t{line} + 1;
      anyDue = true;
    }
    if (nextLine < lineCount) output.BeforeLines(nextLine, lineCount - nextLine);
    output.EndDay(day, anyDue);
  }
}

}  // namespace bn
