#pragma once
// The printed due report as plain text: the lines of PrintedReport.h, each
// ended by a line feed, with no printer codes; what bellnotes-due prints.
// Given an encoder, every byte of a line goes out through it, so that the
// stored code page 437 text reads right and no control byte of the file
// reaches the terminal; without one, the stored bytes go out as they are.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/Cp437Encoder.h"
#include "cli/BufferedWriter.h"
#include "due/DueScanOutput.h"
#include "due/ReportDay.h"

namespace bn {

class DueReportWriter final : public DueScanOutput {
 public:
  // With a `slotCount`, every entry comes from the one DuePeriodScan whose
  // SlotCount that is, and which outlives the writer: an entry line depends
  // only on its line of the file, never on the day, so the writer formats
  // each line the first time it falls due and copies that text on every
  // later day, keeping the texts by DueEntry::indexSlot so that a day reads
  // them mostly in sequence. Without one (0), each entry is formatted afresh.
  // An `encoder`, when given, outlives the writer.
  explicit DueReportWriter(BufferedWriter& out, std::size_t slotCount = 0,
                           const Cp437Encoder* encoder = nullptr);

  // The header block, once, before the scan runs.
  void WriteHeader(std::string_view startDateText, std::string_view endDateText);

  void BeginDay(const ReportDay& day) override;
  void Due(const DueEntry& entry) override;

 private:
  // Where a line's entry text, line feed included, lies among the text
  // blocks (block number times the block size, plus the place in the block);
  // a length of 0 means not formatted yet.
  struct Formatted {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  // Texts are kept in blocks of this size, none split between two, so that
  // keeping more never moves or copies those kept before.
  static constexpr std::size_t kTextBlockSize = 64 * 1024;
  // Every kept text has this many readable bytes from its start (a block
  // ends in that much slack): one copy of a fixed size, a few moves where a
  // call of memcpy would cost more than its bytes, then serves for any text
  // up to this long.
  static constexpr std::size_t kCopyWidth = 96;
  // Texts that may need more room than this are formatted afresh each time.
  static constexpr std::size_t kKeptMax = 1024;
  static_assert(kCopyWidth <= kKeptMax && kKeptMax <= kTextBlockSize);

  void WriteLine(std::string_view line);
  void WriteEntry(const DueEntry& entry);
  bool Remember(const DueEntry& entry, Formatted& into);
  // The most bytes the entry's line, line feed included, can take.
  std::size_t LineRoom(const DueEntry& entry) const;
  // Writes the entry's line at `at`, which has LineRoom bytes; gives its length.
  std::size_t FormatLine(const DueEntry& entry, char* at) const;
  void WriteEncoded(std::string_view bytes);

  BufferedWriter& out_;
  const Cp437Encoder* encoder_;
  ReportDay day_;
  std::size_t dueCount_ = 0;
  std::vector<Formatted> formatted_;                 // by index slot, when given a slot count
  std::vector<std::unique_ptr<char[]>> textBlocks_;  // the formatted entry lines
  std::size_t lastBlockUsed_ = 0;
};

}  // namespace bn
