#pragma once
// The report on the printer: the header once, then for each day with
// entries its heading and one line per entry, each line ended by CR LF,
// nothing after the last entry. The lines are those of PrintedReport.h, the
// same that bellnotes-due prints. Before every line, after each day heading
// and entry line, and between an entry's time and its text, printing waits
// for a ready printer. The screen shows each day's heading, and the line for
// a day without entries, without waiting for a key.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/PrinterPort.h"
#include "platform/ui/Console.h"
#include "due/DueScanOutput.h"
#include "report/ReportPage.h"

namespace bn {

class PrinterReport final : public DueScanOutput {
 public:
  // The run's frame must already stand on the screen, and a printout
  // (PrinterJob) be open on `printer`. With a `slotCount`, every entry comes
  // from the one DuePeriodScan whose SlotCount that is.
  PrinterReport(Console& console, PrinterPort& printer, std::size_t slotCount = 0);
  PrinterReport(const PrinterReport&) = delete;
  PrinterReport& operator=(const PrinterReport&) = delete;

  void WriteHeader(std::string_view startDateText, std::string_view endDateText);

  void BeginDay(const ReportDay& day) override;
  void Due(const DueEntry& entry) override;
  void EndDay(const ReportDay& day, bool anyDue) override;

  // Sends whatever is still held back; the printout is complete after it.
  void Finish();

 private:
  void WaitUntilReady();
  void Send(std::string_view bytes);
  void PrintLine(std::string_view line);
  // An entry line as first printed, kept by its line's index slot: a line
  // prints the same on every day it falls due, and a long report prints
  // most lines on many days. Copying the kept lines, which lie mostly in the
  // order a day lists them, spares reading the file's scattered lines again.
  struct KeptLine {
    std::uint32_t offset = 0;  // in keptText_
    std::uint8_t length = 0;   // 0: not kept (yet)
    bool xDays = false;
    bool timed = false;
  };
  const KeptLine* Keep(const DueEntry& entry);

  ReportPage page_;
  PrinterPort& printer_;
  // A printer that is always ready needs no byte sent before the check that
  // precedes it: its bytes are gathered into large writes, so that a report
  // of millions of lines costs little more than its bytes. Any other printer
  // gets every piece at once, as the checks between them require.
  const bool gather_;
  std::unique_ptr<char[]> held_;
  std::size_t heldSize_ = 0;
  // The frame is drawn again for every entry, but only a wait for the
  // printer, which writes its messages on the screen, can have covered it;
  // drawing it over itself a million times would cost more than the report.
  bool frameMayBeCovered_ = false;
  std::vector<KeptLine> kept_;  // by index slot, for a printer whose bytes are gathered
  std::vector<char> keptText_;
  ReportDay day_;
  std::size_t dueCount_ = 0;
};

}  // namespace bn
