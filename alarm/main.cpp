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
#include <utility>

#include "alarm/AlarmArguments.h"
#include "alarm/AlarmLoop.h"
#include "cli/CommandText.h"
#include "store/ReminderFile.h"

namespace bn {
namespace {

constexpr int kSuccess = 0;
constexpr int kUsageStatus = 2;

constexpr std::string_view kUsage =
    "Usage: bellnotes-alarm [--file PATH] [--before LIST] [--day-start HH:MM]\n"
    "                       [--late SPAN] [--exec PROGRAM] [--stdout]\n";
constexpr std::string_view kVersion = "bellnotes-alarm (BELLNOTES) 3.0\n";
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
    "Exit status: 2 for a bad argument; the I/O error code of BELLNOTES when the\n"
    "file is a FIFO or a device, or its directory cannot be watched.\n";

enum class Action { kRun, kHelp, kVersion, kBadArguments };

struct Request {
  Action action = Action::kRun;
  std::string problem;
  AlarmSettings settings;
};

Request BadArguments(std::string problem) {
  Request request;
  request.action = Action::kBadArguments;
  request.problem = std::move(problem);
  return request;
}

// The value of an option given as "--name VALUE" or "--name=VALUE".
std::optional<std::string_view> OptionValue(std::string_view name, int argc, char** argv, int& i) {
  const std::string_view arg = argv[i];
  if (arg == name) {
    if (i + 1 >= argc) return std::nullopt;
    return std::string_view(argv[++i]);
  }
  return arg.substr(name.size() + 1);
}

bool IsOption(std::string_view arg, std::string_view name) {
  return arg == name ||
         (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

Request ParseArguments(int argc, char** argv) {
  Request request;
  request.settings.file = kReminderFileName;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") return {Action::kHelp, {}, {}};
    if (arg == "--version") return {Action::kVersion, {}, {}};
    if (arg == "--stdout") {
      request.settings.delivery.standardOutputOnly = true;
      continue;
    }
    if (IsOption(arg, kFileOption)) {
      const std::optional<std::string_view> value = OptionValue(kFileOption, argc, argv, i);
      if (!value || value->empty()) return BadArguments("option --file needs a file name");
      request.settings.file = std::string(*value);
      continue;
    }
    if (IsOption(arg, "--before")) {
      const std::optional<std::string_view> value = OptionValue("--before", argc, argv, i);
      const std::optional<std::vector<Instant>> spans =
          value ? ParseSpanList(*value) : std::nullopt;
      if (!spans) {
        return BadArguments("bad --before " + Quoted(value.value_or("")) +
                            ", expected a list such as 1d,2h,10m (at most 7d each)");
      }
      request.settings.options.warningsAhead = *spans;
      continue;
    }
    if (IsOption(arg, "--day-start")) {
      const std::optional<std::string_view> value = OptionValue("--day-start", argc, argv, i);
      const std::optional<int> minute = value ? ParseClockTime(*value) : std::nullopt;
      if (!minute) {
        return BadArguments("bad --day-start " + Quoted(value.value_or("")) +
                            ", expected HH:MM on the 24-hour clock");
      }
      request.settings.options.dayStartMinute = *minute;
      continue;
    }
    if (IsOption(arg, "--late")) {
      const std::optional<std::string_view> value = OptionValue("--late", argc, argv, i);
      const std::optional<Instant> span = value ? ParseSpan(*value, true) : std::nullopt;
      if (!span) {
        return BadArguments("bad --late " + Quoted(value.value_or("")) +
                            ", expected days, hours or minutes such as 1h (at most 7d)");
      }
      request.settings.options.lateLimit = *span;
      continue;
    }
    if (IsOption(arg, "--exec")) {
      const std::optional<std::string_view> value = OptionValue("--exec", argc, argv, i);
      if (!value || value->empty()) return BadArguments("option --exec needs a program");
      request.settings.delivery.execProgram = std::string(*value);
      continue;
    }
    if (arg.starts_with("-")) return BadArguments("unknown option " + Quoted(arg));
    return BadArguments("unexpected argument " + Quoted(arg));
  }
  return request;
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
      WriteOut(STDERR_FILENO, "bellnotes-alarm: " + request.problem + "\n");
      WriteOut(STDERR_FILENO, kUsage);
      return kUsageStatus;
    case Action::kRun:
      break;
  }
  // Stored text is code page 437: standard output and --exec get it in the
  // locale's character set, the notification in UTF-8.
  std::setlocale(LC_CTYPE, "");
  return RunAlarmLoop(request.settings);
}
