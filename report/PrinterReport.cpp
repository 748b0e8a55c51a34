#include "report/PrinterReport.h"

#include <cstring>
#include <limits>

#include "platform/ui/PrinterReadiness.h"
#include "report/PrintedReport.h"

namespace bn {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kGatheredBytes = 1024 * 1024;

}  // namespace

PrinterReport::PrinterReport(Console& console, PrinterPort& printer, std::size_t slotCount)
    : page_(console), printer_(printer), gather_(printer.AlwaysReady()) {
  if (!gather_) return;
  held_ = std::make_unique<char[]>(kGatheredBytes);
  kept_.resize(slotCount);
}

void PrinterReport::WriteHeader(std::string_view startDateText, std::string_view endDateText) {
  for (const std::string& line : PrintedReportHeader(startDateText, endDateText)) PrintLine(line);
}

void PrinterReport::BeginDay(const ReportDay& day) {
  day_ = day;
  dueCount_ = 0;
  page_.DrawDayHeading(day);
  page_.GetConsole().Refresh();
}

void PrinterReport::Due(const DueEntry& entry) {
  const KeptLine* kept = gather_ ? Keep(entry) : nullptr;
  const bool xDays = kept != nullptr ? kept->xDays : entry.entryClass == "X";
  const bool timed = kept != nullptr ? kept->timed : DueEntryShowsTime(entry);
  // The day's heading goes out as its first entry is counted, before that
  // entry beeps: a wait for the printer there comes first, and the frame its
  // messages covered is drawn again for the entry.
  if (++dueCount_ == 1) {
    for (const std::string& line : PrintedDayHeading(day_)) PrintLine(line);
    WaitUntilReady();
  }
  if (!xDays) {
    ReportBeep(page_.GetConsole());
    if (frameMayBeCovered_) {
      page_.RedrawBox();
      frameMayBeCovered_ = false;
    }
  }
  WaitUntilReady();
  if (kept != nullptr) {
    // Only a printer whose bytes are gathered keeps lines, and the check
    // between the time and the text asks nothing of it: the line goes whole.
    Send({keptText_.data() + kept->offset, kept->length});
    if (timed) WaitUntilReady();
  } else {
    char lead[kPrintedEntryLeadMax];
    Send({lead, FormatPrintedEntryLead(entry, lead)});
    if (timed) WaitUntilReady();
    Send(entry.text);
    Send(kLineEnd);
  }
  WaitUntilReady();
}

const PrinterReport::KeptLine* PrinterReport::Keep(const DueEntry& entry) {
  if (entry.indexSlot >= kept_.size()) return nullptr;
  KeptLine& kept = kept_[entry.indexSlot];
  if (kept.length != 0) return &kept;
  const std::size_t most = kPrintedEntryLeadMax + entry.text.size() + kLineEnd.size();
  const std::size_t offset = keptText_.size();
  if (most > std::numeric_limits<std::uint8_t>::max() ||
      offset + most > std::numeric_limits<std::uint32_t>::max()) {
    return nullptr;  // printed afresh each time
  }
  keptText_.resize(offset + most);
  char* at = keptText_.data() + offset;
  std::size_t n = FormatPrintedEntryLead(entry, at);
  if (!entry.text.empty()) std::memcpy(at + n, entry.text.data(), entry.text.size());
  n += entry.text.size();
  std::memcpy(at + n, kLineEnd.data(), kLineEnd.size());
  n += kLineEnd.size();
  keptText_.resize(offset + n);
  kept = {static_cast<std::uint32_t>(offset), static_cast<std::uint8_t>(n), entry.entryClass == "X",
          DueEntryShowsTime(entry)};
  return &kept;
}

void PrinterReport::EndDay(const ReportDay&, bool anyDue) {
  if (!anyDue) {
    page_.WriteNoReminders();
    page_.GetConsole().Refresh();
  }
  Screen& screen = page_.GetScreen();
  screen.CursorOff();
  screen.CursorOn();
  page_.Clear();
}

void PrinterReport::Finish() {
  if (heldSize_ == 0) return;
  printer_.Write({held_.get(), heldSize_});
  heldSize_ = 0;
}

void PrinterReport::WaitUntilReady() {
  // What the wait writes may cover the frame: a printer that is always
  // ready never waits.
  if (!gather_) frameMayBeCovered_ = true;
  EnsurePrinterReady(page_.GetConsole(), printer_, false);
}

void PrinterReport::Send(std::string_view bytes) {
  if (!gather_ || bytes.size() > kGatheredBytes) {
    Finish();
    printer_.Write(bytes);
    return;
  }
  if (bytes.size() > kGatheredBytes - heldSize_) Finish();
  if (!bytes.empty()) std::memcpy(held_.get() + heldSize_, bytes.data(), bytes.size());
  heldSize_ += bytes.size();
}

void PrinterReport::PrintLine(std::string_view line) {
  WaitUntilReady();
  Send(line);
  Send(kLineEnd);
}

}  // namespace bn
