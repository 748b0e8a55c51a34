// bellnotes-due: the reminders that fall due on each day of a period, as the
// printed report lists them, for a login script or a cron job.
//
//   bellnotes-due [--raw] [--file PATH] [START [DAYS]]
//   bellnotes-due --calendar [--monday] [--width N] [--color[=WHEN]] [--raw]
//                 [--pdf|--svg|--png FILE [--paper a4|letter]]
//                 [--file PATH] [MM/YYYY [MONTHS]]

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
#include <vector>

#include "calendar/CalendarCommand.h"
#include "calendar/GraphicOutput.h"
#include "cli/ArgumentParser.h"
#include "cli/BufferedWriter.h"
#include "cli/CommandLimits.h"
#include "cli/CommandText.h"
#include "due/DueDayStream.h"
#include "due/DuePeriodScan.h"
#include "platform/date/DateServices.h"
#include "platform/os/Clock.h"
#include "platform/screen/Cp437Encoder.h"
#include "report/DueReportWriter.h"
#include "store/ReminderFile.h"

namespace bn {
namespace {

constexpr std::string_view kProgram = "bellnotes-due";
constexpr int kSuccess = 0;
// A script tells a file it cannot read, or output it cannot write, from a
// call it got wrong.
constexpr int kFileErrorStatus = 1;
constexpr std::int32_t kMaxDays = 100000;
constexpr std::size_t kDateTextWidth = 10;
// Past this day a year needs five digits and the compact date no longer has
// eight characters, so no report day could match as it should.
constexpr int kLastYear = 9999;
constexpr int kMaxMonths = 1200;

constexpr std::string_view kUsage =
    "Usage: bellnotes-due [--raw] [--file PATH] [START [DAYS]]\n"
    "       bellnotes-due --calendar [OPTION]... [MM/YYYY [MONTHS]]\n";
constexpr std::string_view kVersion = "bellnotes-due (BELLNOTES) 3.0\n";
constexpr std::string_view kHelp =
    "Usage: bellnotes-due [--raw] [--file PATH] [START [DAYS]]\n"
    "       bellnotes-due --calendar [OPTION]... [MM/YYYY [MONTHS]]\n"
    "Prints the reminders that fall due on each day of a period, as the printed\n"
    "report of BELLNOTES lists them, in the character set of the locale; with\n"
    "--calendar, a grid of each month with every day's reminders in its box.\n"
    "\n"
    "  START        first day of the period, MM/DD/YYYY (default: today)\n"
    "  DAYS         number of days, 1 to 100000 (default: 1)\n"
    "  --file PATH  the reminder file (default: OUTFILE in the current directory)\n"
    "  --raw        write the stored bytes unchanged (code page 437, control bytes\n"
    "               included), for a printer or a program that wants them\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Calendar:\n"
    "  --calendar   one grid per month, Sunday first; each box holds the day's\n"
    "               reminders in file order, with their times, wrapped to the box\n"
    "  MM/YYYY      the first month (default: this month)\n"
    "  MONTHS       number of months, 1 to 1200 (default: 1)\n"
    "  --monday     Monday first\n"
    "  --width N    the grid's width, at least 56 columns, at most 10000 used\n"
    "               (default: the terminal's, else COLUMNS, else 80)\n"
    "  --color[=WHEN]\n"
    "               today's box in reverse video: always, never, or auto (the\n"
    "               default: on a terminal); --color alone is always\n"
    "  Box lines are drawn with the locale's line characters in UTF-8, with\n"
    "  + - | otherwise, and in code page 437 with --raw.\n"
    "  --pdf FILE   the calendar as pages to print or pin up instead: a landscape\n"
    "               page a month in one PDF file; - for standard output\n"
    "  --svg FILE, --png FILE\n"
    "               the same pages as images, a file a month: for more than one\n"
    "               month, FILE with -YYYY-MM before its extension; - for one\n"
    "  --paper a4|letter\n"
    "               the pages' paper (default: the locale's, else A4)\n"
    "\n"
    "Exit status: 0 when the report was printed; 1 when the file cannot be read\n"
    "or the report or the calendar's pages not written; 2 for a bad argument or\n"
    "too narrow a calendar.\n";
constexpr CommandTexts kTexts{kProgram, kUsage, kHelp, kVersion};

enum class Action { kReport, kCalendar, kHelp, kVersion, kBadArguments };

struct Request {
  Action action = Action::kReport;
  std::string problem;  // what is wrong, for kBadArguments
  std::string file = kReminderFileName;
  std::string start;  // empty: today
  std::int32_t days = 1;
  bool raw = false;  // the stored bytes, unconverted
  CalendarRequest calendar;
  std::optional<Paper> paper;  // for the calendar's pages
};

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

Request BadArguments(std::string problem) {
  Request request;
  request.action = Action::kBadArguments;
  request.problem = std::move(problem);
  return request;
}

// MM/YYYY naming a month whose first day is a calendar date.
bool ParseMonth(std::string_view text, int& month, int& year) {
  if (text.size() != 7 || text[2] != '/') return false;
  const std::string firstDay = std::string(text.substr(0, 3)) + "01/" + std::string(text.substr(3));
  if (!IsCalendarDate(firstDay)) return false;
  int day = 0;
  JulianToDate(DateTextToJulian(firstDay, kForm1), month, day, year);
  return true;
}

bool ParseWhole(std::string_view text, int lowest, int highest, int& value) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != text.npos) {
    return false;
  }
  const int parsed = std::stoi(std::string(text));
  if (parsed < lowest || parsed > highest) return false;
  value = parsed;
  return true;
}

// The values ls takes for --color.
bool ParseColor(std::string_view when, CalendarRequest::Color& color) {
  using Color = CalendarRequest::Color;
  for (const auto& [name, value] : {std::pair{"always", Color::kAlways},
                                    {"yes", Color::kAlways},
                                    {"force", Color::kAlways},
                                    {"never", Color::kNever},
                                    {"no", Color::kNever},
                                    {"none", Color::kNever},
                                    {"auto", Color::kAuto},
                                    {"tty", Color::kAuto},
                                    {"if-tty", Color::kAuto}}) {
    if (when == name) {
      color = value;
      return true;
    }
  }
  return false;
}

// The positional arguments of a calendar: the first month and the count.
Request CalendarArguments(Request request, const std::vector<std::string_view>& positionals) {
  request.action = Action::kCalendar;
  request.calendar.file = request.file;
  request.calendar.raw = request.raw;
  if (positionals.size() > 2) return BadArguments("too many arguments");
  if (!positionals.empty() &&
      !ParseMonth(positionals[0], request.calendar.month, request.calendar.year)) {
    return BadArguments("bad month " + Quoted(positionals[0]) + ", expected MM/YYYY");
  }
  if (positionals.size() > 1 &&
      !ParseWhole(positionals[1], 1, kMaxMonths, request.calendar.months)) {
    return BadArguments("bad number of months " + Quoted(positionals[1]) +
                        ", expected a whole number from 1 to 1200");
  }
  if (request.calendar.month != 0 &&
      request.calendar.year * 12 + request.calendar.month - 1 + request.calendar.months - 1 >
          kLastYear * 12 + 11) {
    return BadArguments("the calendar would run past 12/9999");
  }
  std::optional<GraphicTarget>& pages = request.calendar.graphic;
  if (request.paper && !pages) return BadArguments("option --paper needs --pdf, --svg or --png");
  if (pages) {
    pages->paper = request.paper;
    if (pages->file == kStandardOutputName &&
        !FitsStandardOutput(pages->format, request.calendar.months)) {
      return BadArguments("standard output takes one month's image; give a file name for " +
                          std::to_string(request.calendar.months) + " months");
    }
  }
  return request;
}

// What the reading of the arguments fills in: the request, and what decides
// at the end between a report and a calendar.
struct Arguments {
  Request request;
  bool calendar = false;
  std::string_view calendarOnly;  // a calendar option given without --calendar
  std::vector<std::string_view> positionals;
};

using Value = std::optional<std::string_view>;

constexpr auto* AskHelp = &StopFor<Action::kHelp, Arguments>;
constexpr auto* AskVersion = &StopFor<Action::kVersion, Arguments>;
constexpr auto* SetFile = &SetReminderFile<Arguments>;

Step SetWidth(Arguments& arguments, Value value) {
  int width = 0;
  if (!ParseWhole(*value, 1, 1000000000, width)) {
    return Bad("bad width " + Quoted(*value) + ", expected a number of columns");
  }
  arguments.request.calendar.width = width;
  arguments.calendarOnly = "--width";
  return GoOn();
}

Step SetColor(Arguments& arguments, Value value) {
  CalendarRequest::Color& color = arguments.request.calendar.color;
  color = CalendarRequest::Color::kAlways;
  if (value && !ParseColor(*value, color)) {
    return Bad("bad value " + Quoted(*value) + " for --color, expected always, never or auto");
  }
  arguments.calendarOnly = "--color";
  return GoOn();
}

Step SetRaw(Arguments& arguments, Value) {
  arguments.request.raw = true;
  return GoOn();
}

Step SetCalendar(Arguments& arguments, Value) {
  arguments.calendar = true;
  return GoOn();
}

Step SetMonday(Arguments& arguments, Value) {
  arguments.request.calendar.mondayFirst = true;
  arguments.calendarOnly = "--monday";
  return GoOn();
}

// The calendar as pages, in the format its option names.
Step SetPages(Arguments& arguments, GraphicFormat format, std::string_view option, Value file) {
  if (file->empty()) return Bad("a calendar's pages need a file name, or - for standard output");
  if (arguments.request.calendar.graphic) {
    return Bad("only one of --pdf, --svg and --png may be given");
  }
  arguments.request.calendar.graphic = GraphicTarget{format, std::string(*file), std::nullopt};
  arguments.calendarOnly = option;
  return GoOn();
}
Step SetPdf(Arguments& arguments, Value file) {
  return SetPages(arguments, GraphicFormat::kPdf, "--pdf", file);
}
Step SetSvg(Arguments& arguments, Value file) {
  return SetPages(arguments, GraphicFormat::kSvg, "--svg", file);
}
Step SetPng(Arguments& arguments, Value file) {
  return SetPages(arguments, GraphicFormat::kPng, "--png", file);
}

Step SetPaper(Arguments& arguments, Value name) {
  for (const auto& [known, paper] : {std::pair{"a4", Paper::kA4}, {"letter", Paper::kLetter}}) {
    if (*name == known) {
      arguments.request.paper = paper;
      arguments.calendarOnly = "--paper";
      return GoOn();
    }
  }
  return Bad("bad paper " + Quoted(*name) + ", expected a4 or letter");
}

Step TakePositional(Arguments& arguments, std::string_view argument) {
  arguments.positionals.push_back(argument);
  return GoOn();
}

// clang-format off
constexpr Option<Arguments> kOptions[] = {
    {"--help",     Takes::kNothing,       {},                                         AskHelp},
    {"--version",  Takes::kNothing,       {},                                         AskVersion},
    {"--raw",      Takes::kNothing,       {},                                         SetRaw},
    {"--calendar", Takes::kNothing,       {},                                         SetCalendar},
    {"--monday",   Takes::kNothing,       {},                                         SetMonday},
    {"--width",    Takes::kValue,         "option --width needs a number of columns", SetWidth},
    {"--color",    Takes::kOptionalValue, {},                                         SetColor},
    {"--pdf",      Takes::kValue,         "option --pdf needs a file name",           SetPdf},
    {"--svg",      Takes::kValue,         "option --svg needs a file name",           SetSvg},
    {"--png",      Takes::kValue,         "option --png needs a file name",           SetPng},
    {"--paper",    Takes::kValue,         "option --paper needs a4 or letter",        SetPaper},
    {kFileOption,  Takes::kValue,         kFileNeedsName,                             SetFile},
};
// clang-format on

constexpr CommandSyntax<Arguments> kSyntax{
    .options = kOptions,
    .positional = TakePositional,
    // What follows "--" is a date, a count or a month, even if it starts with
    // "-"; and a negative number is a wrong value where one of those stands,
    // not an option.
    .doubleDashEndsOptions = true,
    .negativeNumbersArePositional = true,
};

// The positional arguments of a report: the first day and the count.
Request ReportArguments(Request request, const std::vector<std::string_view>& positionals) {
  if (positionals.size() > 2) return BadArguments("too many arguments");
  if (!positionals.empty()) {
    if (!IsCalendarDate(positionals[0])) {
      return BadArguments("bad date " + Quoted(positionals[0]) + ", expected a day as MM/DD/YYYY");
    }
    request.start = std::string(positionals[0]);
  }
  if (positionals.size() > 1 && !ParseDays(positionals[1], request.days)) {
    return BadArguments("bad number of days " + Quoted(positionals[1]) +
                        ", expected a whole number from 1 to 100000");
  }
  return request;
}

Request ParseArguments(int argc, char** argv) {
  Arguments arguments;
  const ParseResult parsed = ParseCommandLine(kSyntax, argc, argv, arguments);
  if (parsed.outcome == ParseResult::Outcome::kBad) return BadArguments(parsed.problem);
  if (parsed.outcome == ParseResult::Outcome::kStopped) return arguments.request;
  if (arguments.request.file.empty()) return BadArguments(std::string(kFileNeedsName));
  if (arguments.calendar) {
    return CalendarArguments(std::move(arguments.request), arguments.positionals);
  }
  if (!arguments.calendarOnly.empty()) {
    return BadArguments("option " + std::string(arguments.calendarOnly) + " needs --calendar");
  }
  return ReportArguments(std::move(arguments.request), arguments.positionals);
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

  // Stored text is code page 437 and may hold control bytes put there by
  // hand: unless asked for the raw bytes, it goes out as the screen shows it.
  std::setlocale(LC_CTYPE, "");
  const Cp437Encoder encoder = Cp437Encoder::ForLocale();
  const Cp437Encoder* encoding = request.raw ? nullptr : &encoder;
  const std::string end = AddDaysToDateText(start, kForm1, request.days - 1);
  BufferedWriter out(STDOUT_FILENO);
  FileError error;
  const auto cannotRead = [&] {
    return Fail("cannot read " + request.file + ": " + error.reason, kFileErrorStatus);
  };
  if (request.days == 1) {
    // One day's entries come in file order: they go out as the file streams
    // by, and nothing of the file is kept. What is buffered is dropped when
    // the file cannot be read.
    DueReportWriter writer(out, 0, encoding);
    writer.WriteHeader(start, end);
    if (!TryStreamDueDay(request.file, start, writer, error)) return cannotRead();
  } else {
    const std::optional<DuePeriodScan> scan =
        DuePeriodScan::TryReadForPeriod(request.file, start, request.days, error);
    if (!scan) return cannotRead();
    DueReportWriter writer(out, scan->SlotCount(), encoding);
    writer.WriteHeader(start, end);
    scan->Run(start, request.days, writer);
  }
  if (!out.Flush()) {
    return Fail(std::string("cannot write the report: ") + std::strerror(out.error()),
                kFileErrorStatus);
  }
  return kSuccess;
}

}  // namespace
}  // namespace bn

int main(int argc, char** argv) {
  using namespace bn;
  IgnoreFileSizeSignal();
  const Request request = ParseArguments(argc, argv);
  switch (request.action) {
    case Action::kHelp:
      return AnswerHelp(kTexts);
    case Action::kVersion:
      return AnswerVersion(kTexts);
    case Action::kBadArguments:
      return AnswerBadCall(kTexts, request.problem);
    case Action::kCalendar: {
      const int status = RunWithinMemory(kProgram, request.file, kFileErrorStatus,
                                         [&] { return RunCalendar(request.calendar); });
      // Too narrow a grid is a call to put right, as a bad argument is.
      if (status == kUsageStatus) WriteOut(STDERR_FILENO, kUsage);
      return status;
    }
    case Action::kReport:
      break;
  }
  return RunWithinMemory(kProgram, request.file, kFileErrorStatus,
                         [&] { return RunReport(request); });
}
