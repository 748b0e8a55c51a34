#pragma once
// The printer output channel: bytes go out unchanged and unbuffered.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace bn {

enum class PrinterStatusCode { kReady = 0, kPaperOut = 1, kOffLine = 2, kBusy = 3, kIoError = 4 };

// How printing waits for a print command that is slow to end: told once the
// wait has grown long, asked now and then whether the user gives up, and
// told when the wait is over.
class PrintWait {
 public:
  virtual ~PrintWait() = default;
  virtual void Begin() = 0;
  virtual bool GiveUp() = 0;
  virtual void End() = 0;
};

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Writes every byte; a failure ends the program with the runtime error.
  virtual void Write(std::string_view bytes) = 0;
  virtual PrinterStatusCode Status() = 0;
  // True when Status() can only ever say Ready (a file, a print command), so
  // that a long printout need not ask before every line.
  virtual bool AlwaysReady() const { return false; }

  // One printout (a listing, a report, a visit of the options screen) lies
  // between these two, so that a target that makes print jobs makes one per
  // printout. Use PrinterJob rather than calling them.
  virtual void BeginPrintout() {}
  virtual void EndPrintout() {}

  // Where a target that may keep printing waiting shows that wait; none by
  // default. The port does not own it.
  virtual void SetPrintWait(PrintWait* /*wait*/) {}
};

// Brackets one printout: begins it when made, ends it when it goes out of
// scope, whichever way the printing code returns.
class PrinterJob {
 public:
  explicit PrinterJob(PrinterPort& printer) : printer_(printer) { printer_.BeginPrintout(); }
  ~PrinterJob() { printer_.EndPrintout(); }
  PrinterJob(const PrinterJob&) = delete;
  PrinterJob& operator=(const PrinterJob&) = delete;

 private:
  PrinterPort& printer_;
};

// For tests: keeps what was written; the status can be scripted. Each
// printout's bytes are also kept apart, to show where jobs begin and end.
class FakePrinterPort final : public PrinterPort {
 public:
  void Write(std::string_view bytes) override {
    written.append(bytes);
    if (inPrintout) printouts.back().append(bytes);
  }
  PrinterStatusCode Status() override {
    ++statusReads;
    writtenAtStatus.push_back(written.size());
    if (upcoming.empty()) return status;
    const PrinterStatusCode next = upcoming.front();
    upcoming.pop_front();
    return next;
  }
  bool AlwaysReady() const override { return alwaysReady; }
  void BeginPrintout() override {
    inPrintout = true;
    printouts.emplace_back();
  }
  void EndPrintout() override { inPrintout = false; }

  std::string written;
  PrinterStatusCode status = PrinterStatusCode::kReady;
  // Answered first, one per Status() call, before `status`.
  std::deque<PrinterStatusCode> upcoming;
  bool alwaysReady = false;
  int statusReads = 0;
  // How many bytes had been written at each Status() call.
  std::vector<std::size_t> writtenAtStatus;
  std::vector<std::string> printouts;
  bool inPrintout = false;
};

}  // namespace bn
