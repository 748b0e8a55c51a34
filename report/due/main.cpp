// bellnotes-due: the reminders that fall due on each day of a period, as the
// printed report lists them, for a login script or a cron job.
//
//   bellnotes-due [--raw] [--file PATH] [START [DAYS]]

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/date/DateServices.h"
#include "platform/os/Clock.h"
#include "platform/os/Fatal.h"
#include "platform/screen/Cp437Encoder.h"
#include "report/BufferedWriter.h"
#include "report/DuePeriodScan.h"
#include "report/DueReportWriter.h"
#include "store/ReminderFile.h"

namespace bn {
namespace {

constexpr int kSuccess = 0;
constexpr int kUsageStatus = 2;
constexpr std::int32_t kMaxDays = 100000;
constexpr std::size_t kDateTextWidth = 10;
// Past this day a year needs five digits and the compact date no longer has
// eight characters, so no report day could match as it should.
constexpr int kLastYear = 9999;

constexpr std::string_view kUsage = "Usage: bellnotes-due [--raw] [--file PATH] [START [DAYS]]\n";
constexpr std::string_view kVersion = "bellnotes-due (BELLNOTES) 3.0\n";
constexpr std::string_view kHelp =
    "Usage: bellnotes-due [--raw] [--file PATH] [START [DAYS]]\n"
    "Prints the reminders that fall due on each day of a period, as the printed\n"
    "report of BELLNOTES lists them, in the character set of the locale.\n"
    "\n"
    "  START        first day of the period, MM/DD/YYYY (default: today)\n"
    "  DAYS         number of days, 1 to 100000 (default: 1)\n"
    "  --file PATH  the reminder file (default: OUTFILE in the current directory)\n"
    "  --raw        write the stored bytes unchanged (code page 437, control bytes\n"
    "               included), for a printer or a program that wants them\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Exit status: 0 when the report was printed; 2 for a bad argument; when the\n"
    "file cannot be read or the report not written, the I/O error code of\n"
    "BELLNOTES (2 file not found, 3 path not found, 5 access denied, ...).\n";

constexpr std::string_view kFileOption = "--file";
constexpr std::string_view kFileOptionWithValue = "--file=";

enum class Action { kReport, kHelp, kVersion, kBadArguments };

struct Request {
  Action action = Action::kReport;
  std::string problem;  // what is wrong, for kBadArguments
  std::string file = kReminderFileName;
  std::string start;  // empty: today
  std::int32_t days = 1;
  bool raw = false;  // the stored bytes, unconverted
};

void WriteOut(int fd, std::string_view text) {
  BufferedWriter out(fd);
  out.Write(text);
  out.Flush();
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// MM/DD/YYYY naming a real day: the shape, the program's own date check, and
// a round trip through the day number, which also turns away what the date
// check lets through (29 February of 2100) and years the date services would
// read as two-digit ones.
bool IsCalendarDate(std::string_view text) {
  if (text.size() != kDateTextWidth || text[2] != '/' || text[5] != '/') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != 2 && i != 5 && (text[i] < '0' || text[i] > '9')) return false;
  }
  return IsValidDateText(text, kForm1) &&
         JulianToDateText(DateTextToJulian(text, kForm1), kForm1) == text;
}

bool ParseDays(std::string_view text, std::int32_t& days) {
  if (text.empty()) return false;
  std::int32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > kMaxDays) return false;
  }
  if (value < 1) return false;
  days = value;
  return true;
}

bool IsNegativeNumber(std::string_view text) {
  return text.size() > 1 && text[0] == '-' &&
         text.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

Request BadArguments(std::string problem) {
  Request request;
  request.action = Action::kBadArguments;
  request.problem = std::move(problem);
  return request;
}

Request ParseArguments(int argc, char** argv) {
  Request request;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      request.action = Action::kHelp;
      return request;
    }
    if (arg == "--version") {
      request.action = Action::kVersion;
      return request;
    }
    if (arg == "--raw") {
      request.raw = true;
      continue;
    }
    if (arg == kFileOption) {
      if (i + 1 >= argc) return BadArguments("option --file needs a file name");
      request.file = argv[++i];
      continue;
    }
    if (arg.starts_with(kFileOptionWithValue)) {
      request.file = std::string(arg.substr(kFileOptionWithValue.size()));
      continue;
    }
    // A negative number is a wrong value where a date or a day count stands,
    // not an option.
    if (arg.starts_with("-") && !IsNegativeNumber(arg)) {
      return BadArguments("unknown option " + Quoted(arg));
    }
    if (positional == 0) {
      if (!IsCalendarDate(arg)) {
        return BadArguments("bad date " + Quoted(arg) + ", expected a day as MM/DD/YYYY");
      }
      request.start = std::string(arg);
    } else if (positional == 1) {
      if (!ParseDays(arg, request.days)) {
        return BadArguments("bad number of days " + Quoted(arg) +
                            ", expected a whole number from 1 to 100000");
      }
    } else {
      return BadArguments("too many arguments");
    }
    ++positional;
  }
  if (request.file.empty()) return BadArguments("option --file needs a file name");
  return request;
}

int Fail(std::string_view message, int status) {
  WriteOut(STDERR_FILENO, "bellnotes-due: " + std::string(message) + "\n");
  return status;
}

int RunReport(const Request& request) {
  const std::string start =
      request.start.empty() ? JulianToDateText(TodayJulian(SystemClock{}), kForm1) : request.start;
  const JulianDay last = DateTextToJulian(start, kForm1) + (request.days - 1);
  if (last > DateToJulian(12, 31, kLastYear)) {
    WriteOut(STDERR_FILENO, "bellnotes-due: the period would run past 12/31/9999\n");
    WriteOut(STDERR_FILENO, kUsage);
    return kUsageStatus;
  }

  FileError error;
  const std::optional<DuePeriodScan> scan =
      DuePeriodScan::TryReadForPeriod(request.file, start, request.days, error);
  if (!scan) {
    const int code = error.code != 0 ? error.code : ioerr::kDiskReadError;
    return Fail("cannot read " + request.file + ": " + error.reason, code);
  }

  // Stored text is code page 437 and may hold control bytes put there by
  // hand: unless asked for the raw bytes, it goes out as the screen shows it.
  std::setlocale(LC_CTYPE, "");
  const Cp437Encoder encoder = Cp437Encoder::ForLocale();
  BufferedWriter out(STDOUT_FILENO);
  DueReportWriter writer(out, scan->SlotCount(), request.raw ? nullptr : &encoder);
  writer.WriteHeader(start, AddDaysToDateText(start, kForm1, request.days - 1));
  scan->Run(start, request.days, writer);
  if (!out.Flush()) {
    return Fail(std::string("cannot write the report: ") + std::strerror(out.error()),
                DosErrorCode(out.error(), true));
  }
  return kSuccess;
}

}  // namespace
}  // namespace bn

int main(int argc, char** argv) {
  using namespace bn;
  const Request request = ParseArguments(argc, argv);
  switch (request.action) {
    case Action::kHelp:
      WriteOut(STDOUT_FILENO, kHelp);
      return kSuccess;
    case Action::kVersion:
      WriteOut(STDOUT_FILENO, kVersion);
      return kSuccess;
    case Action::kBadArguments:
      WriteOut(STDERR_FILENO, "bellnotes-due: " + request.problem + "\n");
      WriteOut(STDERR_FILENO, kUsage);
      return kUsageStatus;
    case Action::kReport:
      break;
  }
  return RunReport(request);
}
