#include "report/DueReportWriter.h"

#include <cstring>
#include <limits>

#include "report/PrintedReport.h"

namespace bn {

DueReportWriter::DueReportWriter(BufferedWriter& out, std::size_t slotCount,
                                 const Cp437Encoder* encoder)
    : out_(out), encoder_(encoder), formatted_(slotCount) {}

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
      char* at = known.length <= kCopyWidth ? out_.Reserve(kCopyWidth) : nullptr;
      if (at != nullptr) {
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
  const std::size_t most = LineRoom(entry);
  if (most > kKeptMax) return false;
  if (textBlocks_.empty() || kTextBlockSize - lastBlockUsed_ < most) {
    // Offsets are 32 bits; past that many bytes of distinct entry lines the
    // rest are formatted afresh each time.
    if ((textBlocks_.size() + 1) * kTextBlockSize > std::numeric_limits<std::uint32_t>::max()) {
      return false;
    }
    textBlocks_.push_back(std::make_unique<char[]>(kTextBlockSize + kCopyWidth));
    lastBlockUsed_ = 0;
  }
  const std::size_t n = FormatLine(entry, textBlocks_.back().get() + lastBlockUsed_);
  into = {static_cast<std::uint32_t>((textBlocks_.size() - 1) * kTextBlockSize + lastBlockUsed_),
          static_cast<std::uint32_t>(n)};
  lastBlockUsed_ += n;
  return true;
}

std::size_t DueReportWriter::LineRoom(const DueEntry& entry) const {
  const std::size_t perByte = encoder_ != nullptr ? Cp437Encoder::kMaxBytesPerByte : 1;
  return (kPrintedEntryLeadMax + entry.text.size()) * perByte + 1;
}

std::size_t DueReportWriter::FormatLine(const DueEntry& entry, char* at) const {
  std::size_t n = 0;
  if (encoder_ == nullptr) {
    n = FormatPrintedEntryLead(entry, at);
    if (!entry.text.empty()) std::memcpy(at + n, entry.text.data(), entry.text.size());
    n += entry.text.size();
  } else {
    // The lead too: its minutes are the stored time columns as they stand.
    char lead[kPrintedEntryLeadMax];
    n = encoder_->Encode({lead, FormatPrintedEntryLead(entry, lead)}, at);
    n += encoder_->Encode(entry.text, at + n);
  }
  at[n++] = '\n';
  return n;
}

void DueReportWriter::WriteEntry(const DueEntry& entry) {
  // Straight into the output buffer when it has room.
  if (char* at = out_.Reserve(LineRoom(entry))) {
    out_.Commit(FormatLine(entry, at));
    return;
  }
  char lead[kPrintedEntryLeadMax];
  WriteEncoded({lead, FormatPrintedEntryLead(entry, lead)});
  WriteEncoded(entry.text);
  out_.Put('\n');
}

void DueReportWriter::WriteEncoded(std::string_view bytes) {
  if (encoder_ == nullptr) {
    out_.Write(bytes);
    return;
  }
  // In pieces, for a text too long for the output buffer.
  constexpr std::size_t kPiece = 4096;
  char encoded[kPiece * Cp437Encoder::kMaxBytesPerByte];
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    out_.Write({encoded, encoder_->Encode(bytes.substr(at, kPiece), encoded)});
  }
}

void DueReportWriter::WriteLine(std::string_view line) {
  WriteEncoded(line);
  out_.Put('\n');
}

}  // namespace bn
