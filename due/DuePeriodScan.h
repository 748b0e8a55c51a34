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
// A report that knows its period reads the file for it (TryReadForPeriod):
// the file streams by in pieces and only the lines that fall due on some day
// of the period are kept, so a day's report over any file holds that day's
// entries and little else, and a long period holds the lines it can use.
// Given the whole file's bytes instead, the scan keeps every line that can
// fall due on any day. Either way the scan runs with the report's own
// DueScanOutput; the screen report finds how to page in DueScanOutput.h.
// The printed report gives its DueReportWriter the scan's SlotCount, so that
// each entry line is formatted only once for the whole period.
// Memory: each kept line's first 90 bytes and about 16 bytes beside them,
// and for a daily line 16 bytes more for each weekday the period holds (it
// stands in a list for each). A report of one day that needs nothing kept
// streams instead (DueDayStream.h).

#include <array>
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date/DateServices.h"
#include "due/DueScanOutput.h"
#include "store/ReminderFile.h"

namespace bn {

class LineSplitter;

class DuePeriodScan {
 public:
  // `fileBytes` is the whole file, as TryReadFileBytes reads it; it is split
  // into lines as SplitLines does and each line read in the columns of
  // ParseReminderLine. The scan keeps the bytes: the entries it hands out
  // point into them.
  explicit DuePeriodScan(std::string fileBytes);

  // Reads `file` for the `dayCount` days from `startDateText` on, keeping
  // only the lines due on one of them; Run answers for those days only.
  // Nothing, with `error` set, when the file cannot be read.
  static std::optional<DuePeriodScan> TryReadForPeriod(const std::filesystem::path& file,
                                                       std::string_view startDateText,
                                                       std::int32_t dayCount, FileError& error);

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
  class PeriodFilter;

  DuePeriodScan() = default;

  static LineIndex LastLinePosition(const LineSplitter& splitter);

  DueEntry EntryOf(const DueLine& due) const;

  // Files the line (cut to its 90 columns) at position `line` under its class.
  void IndexLine(std::string_view line, LineIndex position);
  void GroupAndNumber();
  void NumberSlots();

  // The kept lines' bytes, in blocks that never move once written, so that
  // the entries handed out can point into them and keeping more copies
  // nothing; a line never straddles two blocks.
  // Small blocks, so that a day's few entries take little; 32-bit offsets
  // still reach 4 GiB of kept lines.
  static constexpr unsigned kBlockShift = 16;
  static constexpr std::uint32_t kBlockSize = std::uint32_t{1} << kBlockShift;
  std::uint32_t Keep(std::string_view line);
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::uint32_t lastBlockUsed_ = kBlockSize;

  // While lines are filed: each keyed line beside the bytes of its key.
  struct KeyedLine {
    std::uint64_t key;
    DueLine due;
  };
  std::vector<KeyedLine> oneTimeKeyed_, monthDayKeyed_, monthlyKeyed_;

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
  // Only the lists of the weekdays a period read for holds are filled.
  std::array<std::vector<DueLine>, 7> everyWeek_;
  std::bitset<7> weekdays_ = std::bitset<7>().set();
  std::vector<Span> spans_;  // X with first <= last, by first day, then line
};

}  // namespace bn
