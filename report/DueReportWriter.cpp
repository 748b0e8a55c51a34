#include "report/DueReportWriter.h"

#include <cstring>
#include <limits>

#include "report/PrintedReport.h"

namespace bn {

DueReportWriter::DueReportWriter(BufferedWriter& out, std::size_t slotCount)
    : out_(out), formatted_(slotCount) {}

void DueReportWriter::WriteHeader(std::string_view startDateText, std::string_view endDateText) {
  for (const std::string& line : PrintedReportHeader(startDateText, endDateText)) WriteLine(line);
}

void DueReportWriter::BeginDay(const ReportDay& day) {
  day_ = day;
  dueCount_ = 0;
}

void DueReportWriter::Due(const DueEntry& entry) {
  if (++dueCount_ == 1) {
    for (const std::string& line : PrintedDayHeading(day_)) WriteLine(line);
  }
  // This runs for every line of a report that may run to millions of lines,
  // most of them lines that were due on earlier days too.
  if (entry.indexSlot < formatted_.size()) {
    Formatted& known = formatted_[entry.indexSlot];
    if (known.length != 0 || Remember(entry, known)) {
      const char* text =
          textBlocks_[known.offset / kTextBlockSize].get() + known.offset % kTextBlockSize;
      if (char* at = out_.Reserve(kCopyWidth)) {
        std::memcpy(at, text, kCopyWidth);
        out_.Commit(known.length);
      } else {
        out_.Write({text, known.length});
      }
      return;
    }
  }
  WriteEntry(entry);
}

bool DueReportWriter::Remember(const DueEntry& entry, Formatted& into) {
  const std::size_t most = kPrintedEntryLeadMax + entry.text.size() + 1;
  static_assert(kCopyWidth <= kTextBlockSize);
  if (most > kCopyWidth) return false;
  if (textBlocks_.empty() || kTextBlockSize - lastBlockUsed_ < most) {
    // Offsets are 32 bits; past that many bytes of distinct entry lines the
    // rest are formatted afresh each time.
    if ((textBlocks_.size() + 1) * kTextBlockSize > std::numeric_limits<std::uint32_t>::max()) {
      return false;
    }
    textBlocks_.push_back(std::make_unique<char[]>(kTextBlockSize + kCopyWidth));
    lastBlockUsed_ = 0;
  }
  char* at = textBlocks_.back().get() + lastBlockUsed_;
  std::size_t n = FormatPrintedEntryLead(entry, at);
  if (!entry.text.empty()) std::memcpy(at + n, entry.text.data(), entry.text.size());
  n += entry.text.size();
  at[n++] = '\n';
  into = {static_cast<std::uint32_t>((textBlocks_.size() - 1) * kTextBlockSize + lastBlockUsed_),
          static_cast<std::uint32_t>(n)};
  lastBlockUsed_ += n;
  return true;
}

void DueReportWriter::WriteEntry(const DueEntry& entry) {
  // Straight into the output buffer when it has room.
  const std::string_view text = entry.text;
  if (char* at = out_.Reserve(kPrintedEntryLeadMax + text.size() + 1)) {
    std::size_t n = FormatPrintedEntryLead(entry, at);
    if (!text.empty()) std::memcpy(at + n, text.data(), text.size());
    n += text.size();
    at[n++] = '\n';
    out_.Commit(n);
    return;
  }
  char lead[kPrintedEntryLeadMax];
  out_.Write({lead, FormatPrintedEntryLead(entry, lead)});
  out_.Write(text);
  out_.Put('\n');
}

void DueReportWriter::WriteLine(std::string_view line) {
  out_.Write(line);
  out_.Put('\n');
}

}  // namespace bn
