#include "report/DuePeriodScan.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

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
  const char* begin = bytes_->data() + due.offset;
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

DuePeriodScan::DuePeriodScan(std::string fileBytes)
    : bytes_(std::make_unique<const std::string>(std::move(fileBytes))) {
  const std::vector<std::string_view> lines = SplitLines(*bytes_);
  if (lines.size() > std::numeric_limits<LineIndex>::max() ||
      bytes_->size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("reminder file too large");
  }
  lineCount_ = lines.size();
  IndexLines(lines);
  NumberSlots();
}

void DuePeriodScan::IndexLines(const std::vector<std::string_view>& lines) {
  using Keyed = std::vector<std::pair<std::uint64_t, DueLine>>;
  Keyed oneTime, monthDay, monthly;
  for (LineIndex i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i].substr(0, std::min(lines[i].size(), kLineColumns));
    const std::string_view entryClass = Piece(line, kClassColumn, 1);
    if (entryClass.empty()) continue;
    const std::string_view key = Piece(line, kDateKeyColumn, kDateKeyWidth);
    const DueLine due{static_cast<std::uint32_t>(line.data() - bytes_->data()), i, 0,
                      static_cast<std::uint8_t>(line.size())};
    switch (entryClass[0]) {
      case 'O':
        if (key.size() == kDateKeyWidth && key.substr(kCompactDateWidth) == kOneTimePadding) {
          oneTime.emplace_back(PackKey(key.substr(0, kCompactDateWidth)), due);
        }
        break;
      case 'X': {
        const JulianDay first = XDaysFirstDay(key), last = XDaysLastDay(key);
        if (first <= last) spans_.push_back({first, last, due});
        break;
      }
      case 'Y':
      case 'P':
        if (key.size() >= kMonthDayWidth) {
          monthDay.emplace_back(PackKey(key.substr(0, kMonthDayWidth)), due);
        }
        break;
      case 'M':
        if (key.size() >= kDayOfMonthWidth) {
          monthly.emplace_back(PackKey(key.substr(0, kDayOfMonthWidth)), due);
        }
        break;
      case 'K':
        for (std::size_t w = 0; w < kPaddedWeekdayNames.size(); ++w) {
          if (key == kPaddedWeekdayNames[w]) everyWeek_[w].push_back(due);
        }
        break;
      case 'D':
        daily_.push_back(due);
        for (auto& list : everyWeek_) list.push_back(due);
        break;
      default:
        break;
    }
  }
  const auto group = [](Keyed& keyed, KeyedLines& into) {
    // Stable: lines of one key stay in the file order they were found in.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    into.lines.reserve(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) {
      if (i == 0 || keyed[i].first != keyed[i - 1].first) {
        into.keys.push_back(keyed[i].first);
        into.starts.push_back(static_cast<std::uint32_t>(i));
      }
      into.lines.push_back(keyed[i].second);
    }
    into.starts.push_back(static_cast<std::uint32_t>(keyed.size()));
    Keyed().swap(keyed);
  };
  group(oneTime, oneTime_);
  group(monthDay, monthDay_);
  group(monthly, monthly_);
  for (auto& list : everyWeek_) list.shrink_to_fit();
  daily_.shrink_to_fit();
  spans_.shrink_to_fit();
  std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) {
    return a.first != b.first ? a.first < b.first : a.due.line < b.due.line;
  });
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
