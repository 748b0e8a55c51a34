// bellnotes-alarm: a desktop notification at each reminder's time, for as
// long as it runs (a user service, or started from a login script).
//
//   bellnotes-alarm [--file PATH] [--before LIST] [--day-start HH:MM]
//                   [--late SPAN] [--exec PROGRAM] [--stdout]

#include <unistd.h>

#include <clocale>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alarm/AlarmArguments.h"
#include "alarm/AlarmLoop.h"
#include "cli/ArgumentParser.h"
#include "cli/CommandText.h"
#include "store/ReminderFile.h"

namespace bn {
namespace {


constexpr std::string_view kUsage =
    "Usage: bellnotes-alarm [--file PATH] [--before LIST] [--day-start HH:MM]\n"
    "                       [--late SPAN] [--exec PROGRAM] [--stdout]\n";
constexpr std::string_view kVersion = "bellnotes-alarm (BELLNOTES) 3.0\n";
// The usage lines stand here a second time, so a new option has to be added to kUsage, to this
// text and to kOptions.
constexpr std::string_view kHelp =
    "Usage: bellnotes-alarm [--file PATH] [--before LIST] [--day-start HH:MM]\n"
    "                       [--late SPAN] [--exec PROGRAM] [--stdout]\n"
    "Runs until it is ended and gives a desktop notification at the time of each\n"
    "reminder with a time, on each day it falls due (the days bellnotes-due lists),\n"
    "and one of the day's reminders without a time at the start of the day.\n"
    "\n"
    "  --file PATH       the reminder file (default: OUTFILE in the current directory)\n"
    "  --before LIST     warnings that far ahead of each timed alarm, as a list of\n"
    "                    days, hours or minutes: 1d,2h,10m (default: none)\n"
    "  --day-start HH:MM when the day's reminders without a time are told\n"
    "                    (default: 08:00; at once when started later that day)\n"
    "  --late SPAN       the oldest a missed alarm may be to go out, marked\n"
    "                    \"missed\", after a sleep or a change of the clock\n"
    "                    (default: 1h; 0m: never)\n"
    "  --exec PROGRAM    also runs PROGRAM for each alarm, with its time and text as\n"
    "                    two arguments and in BELLNOTES_TIME and BELLNOTES_TEXT;\n"
    "                    never through a shell; stopped after 30 seconds\n"
    "  --stdout          one line on standard output for each alarm instead of a\n"
    "                    notification (the default without a session bus)\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "SIGTERM and SIGINT end it with status 0; SIGHUP reads the file again.\n"
    "Exit status: 2 for a bad argument; 1 when the file is a FIFO or a device, or\n"
    "its directory cannot be watched.\n";
constexpr CommandTexts kTexts{"bellnotes-alarm", kUsage, kHelp, kVersion};

// kRun is the default of a Request; the others are answered in main and end the program before the
// alarm loop starts.
enum class Action { kRun, kHelp, kVersion, kBadArguments };

// The problem has a meaning only when the action is kBadArguments. The file is copied into the
// settings once parsing is over.
struct Request {
  Action action = Action::kRun;
  std::string problem;
  std::string file = kReminderFileName;
  AlarmSettings settings;
};

// What the reading of the arguments fills in, as the shared handlers take it.
struct Arguments {
  Request request;
};

using Value = std::optional<std::string_view>;

// The value is read without a test for its presence, so this handler fits only an option whose row
// in kOptions says Takes::kValue; the same holds for the other handlers that read their value. A
// second --before replaces the first list and does not add to it.
Step SetBefore(Arguments& arguments, Value list) {
  const std::optional<std::vector<Instant>> spans = ParseSpanList(*list);
  if (!spans) {
    return Bad("bad --before " + Quoted(*list) +
               ", expected a list such as 1d,2h,10m (at most 7d each)");
  }
  // The spans are in seconds, so a warning of 10m is held as 600.
  arguments.request.settings.options.warningsAhead = *spans;
  return GoOn();
}

// The time is kept as a minute of the day, as the default is: 08:00 is 8 * 60 = 480.
Step SetDayStart(Arguments& arguments, Value time) {
  const std::optional<int> minute = ParseClockTime(*time);
  if (!minute)
    return Bad("bad --day-start " + Quoted(*time) + ", expected HH:MM on the 24-hour clock");
  arguments.request.settings.options.dayStartMinute = *minute;
  return GoOn();
}

// The limit is held in seconds, 3600 for 1h, and is assigned only after a good parse, so a refused
// value leaves the default in place.
Step SetLate(Arguments& arguments, Value span) {
  const std::optional<Instant> late = ParseSpan(*span, true);
  if (!late) {
    return Bad("bad --late " + Quoted(*span) +
               ", expected days, hours or minutes such as 1h (at most 7d)");
  }
  arguments.request.settings.options.lateLimit = *late;
  return GoOn();
}

// An argument can be present and still empty, as in --exec "", which the table's own message for a
// missing value does not cover. Whether the program exists is not looked at here.
Step SetExec(Arguments& arguments, Value program) {
  if (program->empty()) return Bad("option --exec needs a program");
  arguments.request.settings.delivery.execProgram = std::string(*program);
  return GoOn();
}

// The unused value is there because all option handlers share one signature.
Step SetStandardOutput(Arguments& arguments, Value) {
  arguments.request.settings.delivery.standardOutputOnly = true;
  return GoOn();
}

// No argument stands without an option, so a file name given without --file is refused and not
// silently passed over in favour of the default file.
Step RefusePositional(Arguments&, std::string_view argument) {
  return Bad("unexpected argument " + Quoted(argument));
}

// clang-format off
constexpr Option<Arguments> kOptions[] = {
    {"--help",      Takes::kNothing, {},                                  StopFor<Action::kHelp>},
    {"--version",   Takes::kNothing, {},                                  StopFor<Action::kVersion>},
    {kFileOption,   Takes::kValue,   kFileNeedsName,                      SetReminderFile},
    {"--before",    Takes::kValue,   "option --before needs a list",      SetBefore},
    {"--day-start", Takes::kValue,   "option --day-start needs a time",   SetDayStart},
    {"--late",      Takes::kValue,   "option --late needs a span",        SetLate},
    {"--exec",      Takes::kValue,   "option --exec needs a program",     SetExec},
    {"--stdout",    Takes::kNothing, {},                                  SetStandardOutput},
};
// clang-format on

constexpr CommandSyntax<Arguments> kSyntax{
    .options = kOptions,
    .positional = RefusePositional,
};

// Parses into a local Arguments and hands back its request with the action settled. Nothing is
// printed here; main chooses the answer from the action.
Request ParseArguments(int argc, char** argv) {
  Arguments arguments;
  // A reference into the arguments, so it shows what the handlers fill in during the parse; the
  // return copies the request out.
  Request& request = arguments.request;
  const ParseResult parsed = ParseCommandLine(kSyntax, argc, argv, arguments);
  // An empty file name is refused whatever action was parsed, even --help. When parsing failed as
  // well, the parser's own problem is the one told.
  if (parsed.outcome == ParseResult::Outcome::kBad || request.file.empty()) {
    request.action = Action::kBadArguments;
    request.problem =
        parsed.outcome == ParseResult::Outcome::kBad ? parsed.problem : std::string(kFileNeedsName);
  }
  // Done after the parse, because the settings hold a file name of their own that would otherwise
  // miss the one chosen with --file.
  request.settings.file = request.file;
  return request;
}

}  // namespace
}  // namespace bn

int main(int argc, char** argv) {
  using namespace bn;
  const Request request = ParseArguments(argc, argv);
  // The three answers return their exit status directly, so only kRun goes on to the locale and
  // the loop.
  switch (request.action) {
    case Action::kHelp:
      return AnswerHelp(kTexts);
    case Action::kVersion:
      return AnswerVersion(kTexts);
    case Action::kBadArguments:
      return AnswerBadCall(kTexts, request.problem);
    case Action::kRun:
      break;
  }
  // Stored text is code page 437: standard output and --exec get it in the
  // locale's character set, the notification in UTF-8.
  std::setlocale(LC_CTYPE, "");
  // A C program starts in the "C" locale, so the character set has to be taken from the
  // environment before the loop writes any text. Only LC_CTYPE is set; the other locale categories
  // stay as they were. The loop's result becomes the exit status.
  return RunAlarmLoop(request.settings);
}
