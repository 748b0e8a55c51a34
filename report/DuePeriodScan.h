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
//
// A report reads the file once for its whole period (TryReadFileBytes, or the
// program's fatal error when that fails), builds the scan and runs it with its
// own DueScanOutput; the screen report finds how to page in DueScanOutput.h.
// The printed report gives its DueReportWriter the scan's SlotCount, so that
// each entry line is formatted only once for the whole period.
// Memory: the file's bytes, about 16 bytes for each line that can fall due,
// and 8 times that for a daily line (it stands in a list for each weekday).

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

  std::size_t LineCount() const { return lineCount_; }
  // How many lines can fall due: every DueEntry::indexSlot is below this.
  std::size_t SlotCount() const { return slotCount_; }

  // Scans the `dayCount` days from `startDateText` (MM/DD/YYYY) on, each day
  // made by MakeReportDay; none when dayCount is zero or less.
  void Run(std::string_view startDateText, std::int32_t dayCount, DueScanOutput& output) const;

 private:
  using LineIndex = std::uint32_t;
  // A line that may fall due: where it stands in the file and in the bytes
  // (cut to its 90 columns), and its place in the index (DueEntry). The
  // lists below keep these in the order a day visits them, so that a walk
  // reads the index in sequence.
  struct DueLine {
    std::uint32_t offset;
    LineIndex line;
    std::uint32_t slot;
    std::uint8_t length;
  };
  // Lines grouped by the part of their key that their class compares: the
  // keys (their bytes packed into a number) sorted, each key's lines in file
  // order, lines[starts[k]] .. lines[starts[k + 1]] for keys[k].
  struct KeyedLines {
    std::vector<std::uint64_t> keys;
    std::vector<std::uint32_t> starts;
    std::vector<DueLine> lines;
  };
  struct Span {
    JulianDay first;
    JulianDay last;
    DueLine due;
  };
  class SpanWalk;

  DueEntry EntryOf(const DueLine& due) const;

  void IndexLines(const std::vector<std::string_view>& lines);
  void NumberSlots();

  std::unique_ptr<const std::string> bytes_;  // held apart so that moving the scan keeps the views
  std::size_t lineCount_ = 0;
  std::size_t slotCount_ = 0;
  KeyedLines oneTime_;          // O by the compact date, only keys padded with exactly 11 spaces
  KeyedLines monthDay_;         // Y and P by MMDD
  KeyedLines monthly_;          // M by DD
  std::vector<DueLine> daily_;  // D
  // D and K lines together, in file order, for each weekday (K only with the
  // exact padded name): the lines due on every day or every week are most of
  // a day's entries, and merged once here a day's walk takes them in long
  // runs instead of choosing between the two lists line by line.
  std::array<std::vector<DueLine>, 7> everyWeek_;
  std::vector<Span> spans_;  // X with first <= last, by first day, then line
};

}  // namespace bn
