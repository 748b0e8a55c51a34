/*
 * Turns a calendar request into printed output and an exit status. RunCalendar settles the first
 * month and the width, reads the file once for the whole span of months, then hands the scan to
 * the graphic writer or sets up a CalendarGrid for WriteCalendar. There one MonthEntries takes the
 * scan's callbacks month by month and passes each entry to a CalendarPrinter, which prints once
 * the month's scan is done. CalendarMonthEntries uses the same receiver without a printer, to
 * collect lists instead.
 */
#include "calendar/CalendarCommand.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "calendar/CalendarPrinter.h"
#include "platform/os/Clock.h"
#include "platform/os/Fatal.h"
#include "platform/screen/Cp437Encoder.h"

namespace bn {
namespace {

constexpr int kDefaultWidth = 80;
constexpr int kFileErrorStatus = 1;
constexpr int kUsageStatus = 2;

std::string FirstDayText(int month, int year) {
  return JulianToDateText(DateToJulian(month, 1, year));
}

// Each day's due entries in file order, as a grid or as lists.
class MonthEntries final : public DueScanOutput {
 public:
  explicit MonthEntries(CalendarPrinter* printer) : printer_(printer) {}

  // The day number is the count of these calls since Scan reset it, so the first call is day 1.
  // Due relies on a call having come first: without a printer it adds to the last list.
  void BeginDay(const ReportDay&) override {
    ++day_;
    if (printer_ == nullptr) days_.emplace_back();
  }
  void Due(const DueEntry& entry) override {
    if (printer_ != nullptr) {
      printer_->Add(day_, entry);
    } else {
      days_.back().push_back(entry);
    }
  }

  void Scan(const DuePeriodScan& scan, int month, int year) {
    // One object serves several months: without the reset, the day after a 31-day January would be
    // numbered 32.
    day_ = 0;
    days_.clear();
    if (printer_ != nullptr) printer_->BeginMonth(month, year);
    scan.Run(FirstDayText(month, year), DaysInMonth(month, year), *this);
  }
  std::vector<std::vector<DueEntry>> TakeDays() { return std::move(days_); }

 private:
  // Borrowed, not owned; null means that the entries are collected in days_.
  CalendarPrinter* printer_;
  int day_ = 0;
  std::vector<std::vector<DueEntry>> days_;
};

void WriteMessage(std::string_view message) {
  BufferedWriter err(STDERR_FILENO);
  err.Write("bellnotes-due: ");
  err.Write(message);
  err.Put('\n');
  err.Flush();
}

// A whole number of columns from 1 up, as COLUMNS should hold; else nothing.
std::optional<int> ColumnsValue(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  int value = 0;
  for (const char* at = text; *at != '\0'; ++at) {
    if (*at < '0' || *at > '9') return std::nullopt;
    value = value * 10 + (*at - '0');
    // Capping after each digit keeps the next step at 100009 or less, so a digit string of any
    // length cannot overflow: "99999" gives 10000.
    if (value > CalendarGrid::kMaxWidth) value = CalendarGrid::kMaxWidth;
  }
  if (value == 0) return std::nullopt;
  return value;
}

int OutputWidth(const CalendarRequest& request) {
  if (request.width) return *request.width;
  winsize size{};
  // A terminal that reports 0 columns does not know its size, so COLUMNS is tried next.
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  return ColumnsValue(std::getenv("COLUMNS")).value_or(kDefaultWidth);
}

// As ls decides it: auto colours a terminal that is not a dumb one.
bool UsesColor(CalendarRequest::Color color) {
  if (color != CalendarRequest::Color::kAuto) return color == CalendarRequest::Color::kAlways;
  const char* term = std::getenv("TERM");
  return isatty(STDOUT_FILENO) && term != nullptr && *term != '\0' &&
         std::string_view(term) != "dumb";
}

}  // namespace

std::vector<std::vector<DueEntry>> CalendarMonthEntries(const DuePeriodScan& scan, int month,
                                                        int year) {
  MonthEntries entries(nullptr);
  entries.Scan(scan, month, year);
  return entries.TakeDays();
}

void WriteCalendar(const DuePeriodScan& scan, int month, int year, int months,
                   const CalendarGrid& grid, BufferedWriter& out) {
  CalendarPrinter printer(grid, scan.SlotCount());
  MonthEntries entries(&printer);
  for (int i = 0; i < months; ++i) {
    if (i > 0) out.Put('\n');
    entries.Scan(scan, month, year);
    printer.PrintMonth(out);
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
}

int RunCalendar(const CalendarRequest& request) {
  const JulianDay today = TodayJulian(SystemClock{});
  int month = request.month, year = request.year;
  // Month 0 replaces the year as well, whatever the request held; the day is not used.
  if (month == 0) {
    int day = 0;
    JulianToDate(today, month, day, year);
  }

  CalendarGrid grid;
  grid.width = OutputWidth(request);
  if (!request.graphic && grid.width < CalendarGrid::kMinWidth) {
    // Only a width that came from the terminal can be widened or given.
    WriteMessage("a calendar needs at least " + std::to_string(CalendarGrid::kMinWidth) +
                 " columns, and the width is " + std::to_string(grid.width) +
                 (request.width ? "" : "; widen the terminal or give --width"));
    return kUsageStatus;
  }
  // Too wide is cut down without a message, while too narrow was refused above.
  grid.width = std::min(grid.width, CalendarGrid::kMaxWidth);

  // Months are counted from year 0, so that division gives back year and month. Three months from
  // November 1992: 23904 + 10 + 2 = 23916, which is month 1 of 1993.
  const int lastMonthIndex = year * 12 + month - 1 + request.months - 1;
  const int lastMonth = lastMonthIndex % 12 + 1, lastYear = lastMonthIndex / 12;
  const JulianDay first = DateToJulian(month, 1, year);
  const JulianDay last = DateToJulian(lastMonth, DaysInMonth(lastMonth, lastYear), lastYear);
  FileError error;
  // Both end days count, hence the + 1: a lone November has last - first = 29 and needs 30 days.
  const std::optional<DuePeriodScan> scan = DuePeriodScan::TryReadForPeriod(
      request.file, FirstDayText(month, year), last - first + 1, error);
  if (!scan) {
    WriteMessage("cannot read " + request.file + ": " + error.reason);
    return kFileErrorStatus;
  }

  if (request.graphic) {
    std::setlocale(LC_PAPER, "");
    const int status = WriteGraphicCalendar(
        {&*scan, month, year, request.months, request.mondayFirst, today, request.file},
        *request.graphic);
    ReleaseGraphicFonts();
    return status;
  }
  // Stored text is code page 437 and may hold control bytes put there by
  // hand: unless asked for the raw bytes, it goes out as the screen shows it.
  std::setlocale(LC_CTYPE, "");
  // Made only after setlocale, since a program starts in the C locale whatever the environment
  // says.
  const Cp437Encoder encoder = Cp437Encoder::ForLocale();
  // The grid keeps only a pointer, so the encoder must live until WriteCalendar has returned.
  if (!request.raw) grid.encoder = &encoder;
  // Box lines where the character set has them (and on paper, in raw code
  // page 437); plain ASCII elsewhere.
  grid.rules =
      request.raw || encoder.IsUtf8() ? CalendarGrid::Rules::kLines : CalendarGrid::Rules::kAscii;
  grid.mondayFirst = request.mondayFirst;
  if (UsesColor(request.color)) grid.highlight = today;

  BufferedWriter out(STDOUT_FILENO);
  WriteCalendar(*scan, month, year, request.months, grid, out);
  // A failed write becomes an exit status only here, so success is returned after this check.
  if (!out.Flush()) {
    WriteMessage(std::string("cannot write the calendar: ") + std::strerror(out.error()));
    return kFileErrorStatus;
  }
  return 0;
}

}  // namespace bn
