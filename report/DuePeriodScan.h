#pragma once
// The day scan over a whole period, from one reading of the file.
//
// A report asks, for every day of its period, which lines of OUTFILE fall due
// (DueMatching.h), in file order. Scanning every line for every day costs
// lines x days; here the file is read once, its lines are indexed once by
// class and key, and each day then visits only the lines that are due on it,
// so a run costs about lines + due entries. What the output receives, entries
// and notices alike (DueScanOutput.h), is exactly what the line-by-line scan
// of each day gives, malformed lines included.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date/DateServices.h"
#include "report/DueScanOutput.h"

namespace bn {

class DuePeriodScan {
 public:
  // `fileBytes` is the whole file, as TryReadFileBytes reads it; it is split
  // into lines as SplitLines does and each line read in the columns of
  // ParseReminderLine. The scan keeps the bytes: the entries it hands out
  // point into them.
  explicit DuePeriodScan(std::string fileBytes);

  std::size_t LineCount() const { return lines_.size(); }

  // Scans the `dayCount` days from `startDateText` (MM/DD/YYYY) on, each day
  // made by MakeReportDay; none when dayCount is zero or less.
  void Run(std::string_view startDateText, std::int32_t dayCount, DueScanOutput& output) const;

 private:
  using LineIndex = std::uint32_t;
  struct Span {
    JulianDay first;
    JulianDay last;
    LineIndex line;
  };
  class SpanWalk;

  std::string_view KeyOf(LineIndex line) const;
  DueEntry EntryOf(LineIndex line) const;
  void IndexLines();

  std::unique_ptr<const std::string> bytes_;  // held apart so that moving the scan keeps the views
  std::vector<std::string_view> lines_;
  // Each list holds line positions sorted by the key part the class compares,
  // then by position, so the lines of one key form a run in file order.
  std::vector<LineIndex> oneTime_;   // O, by the compact date (only keys padded with 11 spaces)
  std::vector<LineIndex> monthDay_;  // Y and P, by MMDD
  std::vector<LineIndex> monthly_;   // M, by DD
  std::array<std::vector<LineIndex>, 7> weekly_;  // K, per weekday (exact padded names only)
  std::vector<LineIndex> daily_;     // D
  std::vector<Span> spans_;          // X with first <= last, by first day then position
};

}  // namespace bn
