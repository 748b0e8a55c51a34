// bellnotes-ical: the reminders in every other calendar program, and events
// from there as reminders, through iCalendar files.
//
//   bellnotes-ical export [--file PATH] [--holidays]
//   bellnotes-ical import [--file PATH] [--dry-run] CALENDAR.ics

#include <libical/ical.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "cli/ArgumentParser.h"
#include "cli/BufferedWriter.h"
#include "cli/CommandLimits.h"
#include "cli/CommandText.h"
#include "icalendar/CalendarExport.h"
#include "icalendar/CalendarImport.h"
#include "platform/os/Clock.h"
#include "platform/os/Fatal.h"
#include "platform/screen/Cp437Encoder.h"
#include "store/FileLines.h"
#include "store/ReminderFile.h"

namespace bn {
namespace {

constexpr int kSuccess = 0;
constexpr int kNotCalendarStatus = 1;

constexpr std::string_view kUsage =
    "Usage: bellnotes-ical export [--file PATH] [--holidays]\n"
    "       bellnotes-ical import [--file PATH] [--dry-run] [--approximate] CALENDAR.ics|-\n";
constexpr std::string_view kVersion = "bellnotes-ical (BELLNOTES) 3.0\n";
constexpr std::string_view kHelp =
    "Usage: bellnotes-ical export [--file PATH] [--holidays]\n"
    "       bellnotes-ical import [--file PATH] [--dry-run] [--approximate] CALENDAR.ics|-\n"
    "Takes the reminders of BELLNOTES to other calendar programs and brings\n"
    "events from them, as iCalendar (.ics) files.\n"
    "\n"
    "export  writes every reminder as an event of one calendar to standard\n"
    "        output; lines that are never due are left out and counted.\n"
    "import  appends the events of CALENDAR.ics (of standard input for -) that\n"
    "        reminders can express, on the days and at the local times they\n"
    "        happen: single days and times, spans of whole days, endless series\n"
    "        every year, month, week or day, and the dates of other series that\n"
    "        end. Everything else is skipped, with its reason, on standard\n"
    "        error. A line already in the file is not added again; a missing\n"
    "        file is created with the holiday lines first.\n"
    "\n"
    "  --file PATH  the reminder file (default: OUTFILE in the current directory)\n"
    "  --holidays   export the built-in holidays too\n"
    "  --dry-run    print the lines an import would add (in the terminal's\n"
    "               character set), and add nothing\n"
    "  --approximate  import an endless series that cannot be exact as its\n"
    "               rule all the same, and say what that gets wrong\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Times are local: an exported time belongs to no zone, an imported one in a\n"
    "zone is turned into local time. SOURCE_DATE_EPOCH, when set, is the time\n"
    "stamp of the exported events.\n"
    "\n"
    "Exit status: 0 on success; 1 when CALENDAR.ics is no iCalendar file; 2 for\n"
    "a bad argument; when a file cannot be read or written, the I/O error code\n"
    "of BELLNOTES (2 file not found, 3 path not found, 5 access denied, ...).\n";
constexpr CommandTexts kTexts{"bellnotes-ical", kUsage, kHelp, kVersion};

constexpr std::string_view kStandardInput = "-";

enum class Action { kExport, kImport, kHelp, kVersion, kBadArguments };

struct Request {
  Action action = Action::kBadArguments;
  std::string problem;  // what is wrong, for kBadArguments
  std::string file = kReminderFileName;
  std::string calendar;  // import: the .ics file
  bool holidays = false;
  bool dryRun = false;
  bool approximate = false;
};

void Say(std::string_view message) {
  WriteOut(STDERR_FILENO, "bellnotes-ical: " + std::string(message) + "\n");
}

Request BadArguments(std::string problem) {
  Request request;
  request.action = Action::kBadArguments;
  request.problem = std::move(problem);
  return request;
}

// What the reading of the arguments fills in.
struct Arguments {
  Request request;
  bool command = false;  // export or import was given
};

using Value = std::optional<std::string_view>;

constexpr auto* AskHelp = &StopFor<Action::kHelp, Arguments>;
constexpr auto* AskVersion = &StopFor<Action::kVersion, Arguments>;
constexpr auto* SetFile = &SetReminderFile<Arguments>;

// --holidays belongs to export, --dry-run and --approximate to import; they
// may stand anywhere and are checked against the command once it is known.
Step SetHolidays(Arguments& arguments, Value) {
  arguments.request.holidays = true;
  return GoOn();
}

Step SetDryRun(Arguments& arguments, Value) {
  arguments.request.dryRun = true;
  return GoOn();
}

Step SetApproximate(Arguments& arguments, Value) {
  arguments.request.approximate = true;
  return GoOn();
}

Step TakePositional(Arguments& arguments, std::string_view argument);

// "-" is the calendar on standard input, not an option.
Step TakeStandardInput(Arguments& arguments, Value) {
  return TakePositional(arguments, kStandardInput);
}

// clang-format off
constexpr Option<Arguments> kOptions[] = {
    {"--help",        Takes::kNothing, {},             AskHelp},
    {"--version",     Takes::kNothing, {},             AskVersion},
    {kFileOption,     Takes::kValue,   kFileNeedsName, SetFile},
    {"--holidays",    Takes::kNothing, {},             SetHolidays},
    {"--dry-run",     Takes::kNothing, {},             SetDryRun},
    {"--approximate", Takes::kNothing, {},             SetApproximate},
    {kStandardInput,  Takes::kNothing, {},             TakeStandardInput},
};
// clang-format on

// The command first, then (for import) the calendar to read.
Step TakePositional(Arguments& arguments, std::string_view argument) {
  Request& request = arguments.request;
  if (!arguments.command && (argument == "export" || argument == "import")) {
    request.action = argument == "export" ? Action::kExport : Action::kImport;
    arguments.command = true;
  } else if (!arguments.command) {
    return Bad("unknown command " + Quoted(argument) + ", expected export or import");
  } else if (request.action == Action::kImport && request.calendar.empty()) {
    request.calendar = std::string(argument);
  } else {
    return Bad("too many arguments");
  }
  return GoOn();
}

constexpr CommandSyntax<Arguments> kSyntax{.options = kOptions, .positional = TakePositional};

Request ParseArguments(int argc, char** argv) {
  Arguments arguments;
  const ParseResult parsed = ParseCommandLine(kSyntax, argc, argv, arguments);
  if (parsed.outcome == ParseResult::Outcome::kBad) return BadArguments(parsed.problem);
  if (parsed.outcome == ParseResult::Outcome::kStopped) return arguments.request;
  if (!arguments.command) return BadArguments("no command given");
  const Request& request = arguments.request;
  if (request.holidays && request.action != Action::kExport) {
    return BadArguments("--holidays is an option of export");
  }
  if ((request.dryRun || request.approximate) && request.action != Action::kImport) {
    return BadArguments(std::string(request.dryRun ? "--dry-run" : "--approximate") +
                        " is an option of import");
  }
  if (arguments.request.file.empty()) return BadArguments(std::string(kFileNeedsName));
  if (arguments.request.action == Action::kImport && arguments.request.calendar.empty()) {
    return BadArguments("import needs the calendar file to read");
  }
  return arguments.request;
}

int CannotRead(const std::string& file, const FileError& error) {
  Say("cannot read " + file + ": " + error.reason);
  return error.code != 0 ? error.code : ioerr::kDiskReadError;
}

// SOURCE_DATE_EPOCH when set (a build that must come out the same each time),
// else now; false when it is set to something that is no time.
bool StampTime(std::int64_t& stamp) {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (epoch == nullptr) {
    stamp = static_cast<std::int64_t>(std::time(nullptr));
    return true;
  }
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(epoch, &end, 10);
  if (*epoch == '\0' || *end != '\0' || errno != 0 || value < 0) return false;
  stamp = value;
  return true;
}

int RunExport(const Request& request) {
  ExportOptions options;
  options.withHolidays = request.holidays;
  if (!StampTime(options.stamp)) {
    Say("SOURCE_DATE_EPOCH is no time in seconds since 1970");
    return kUsageStatus;
  }
  FileError error;
  const int fd = TryOpenForReading(request.file, error);
  if (fd < 0) return CannotRead(request.file, error);
  // Event by event: the calendar is never held whole.
  BufferedWriter out(STDOUT_FILENO);
  CalendarExport calendar;
  const bool read = StreamCalendar(
      fd, options, [&](std::string_view piece) { out.Write(piece); }, calendar);
  const int readError = errno;
  close(fd);
  if (!read) {
    Say("cannot read " + request.file + ": " + std::strerror(readError));
    return DosErrorCode(readError, false);
  }
  if (!out.Flush()) {
    Say(std::string("cannot write the calendar: ") + std::strerror(out.error()));
    return DosErrorCode(out.error(), true);
  }
  if (calendar.neverDue > 0) {
    Say(std::to_string(calendar.neverDue) + (calendar.neverDue == 1 ? " line is" : " lines are") +
        " never due and left out (unknown class, malformed date, reversed span or unpadded "
        "weekday)");
  }
  return kSuccess;
}

std::string Counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// All of standard input; false with errno set when a read fails.
bool ReadStandardInput(std::string& text) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

// The calendar file mapped read-only, under the shared lock: its pages are
// the page cache's, and those the import has read are given back as it goes,
// so that a large calendar is never held whole.
class MappedCalendar {
 public:
  MappedCalendar() = default;
  MappedCalendar(const MappedCalendar&) = delete;
  MappedCalendar& operator=(const MappedCalendar&) = delete;
  ~MappedCalendar() {
    if (base_ != nullptr) munmap(base_, size_);
    if (fd_ >= 0) close(fd_);
  }

  bool Open(const std::string& file, FileError& error) {
    fd_ = TryOpenForReading(file, error);
    if (fd_ < 0) return false;
    struct stat info {};
    if (fstat(fd_, &info) != 0) {
      error = {DosErrorCode(errno, false), std::strerror(errno)};
      return false;
    }
    size_ = static_cast<std::size_t>(info.st_size);
    if (size_ == 0) return true;
    void* base = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (base == MAP_FAILED) {
      error = {DosErrorCode(errno, false), std::strerror(errno)};
      return false;
    }
    base_ = static_cast<char*>(base);
    return true;
  }

  std::string_view text() const { return {base_, base_ != nullptr ? size_ : 0}; }

  // The import tells this after every event, and each of its walks over
  // the text starts again at the front: only a move of a MiB either way
  // is worth a call. The whole part before is given back, not only the
  // newly passed one, because the import reads some of it again (the
  // changed occurrences of a series, written before it).
  void Release(std::size_t offset) {
    const std::size_t moved = offset > released_ ? offset - released_ : released_ - offset;
    if (base_ == nullptr || moved < kReleaseStep) return;
    released_ = offset;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t whole = std::min(offset, size_) / page * page;
    if (whole > 0) madvise(base_, whole, MADV_DONTNEED);
  }

 private:
  static constexpr std::size_t kReleaseStep = 1 << 20;
  std::size_t released_ = 0;  // the offset of the last call that gave back
  int fd_ = -1;
  char* base_ = nullptr;
  std::size_t size_ = 0;
};

// Whether the file can take the import's lines (or, missing, be created),
// told before anything is written so that the usual refusals read like the
// other commands' messages; 0, or the exit status after the message.
int RefusedWrite(const std::string& file, bool create) {
  namespace fs = std::filesystem;
  std::string directory = fs::path(file).parent_path().string();
  if (directory.empty()) directory = ".";
  const std::string& target = create ? directory : file;
  if (access(target.c_str(), W_OK | (create ? X_OK : 0)) == 0) return 0;
  const int error = errno;
  Say((create ? "cannot create " : "cannot append to ") + file + ": " + std::strerror(error));
  // The folder it would go in is missing.
  if (create && error == ENOENT) return ioerr::kPathNotFound;
  return DosErrorCode(error, true);
}

// Hands each line of the reminder file to `tally`, as the file streams by.
bool CountFileLines(const std::string& file, LinesAlreadyThere& tally, FileError& error) {
  // A longer line is none of the import's, whatever it goes on with.
  LineSplitter splitter(tally.Longest() + 1);
  const auto count = [&](std::string_view line) { tally.Count(line); };
  if (!TryReadFilePieces(
          file, [&](std::string_view piece) { splitter.Feed(piece, count); }, error)) {
    return false;
  }
  splitter.Finish(count);
  return true;
}

int RunImport(const Request& request) {
  std::string piped;
  MappedCalendar mapped;
  FileError error;
  ImportOptions options;
  if (request.calendar == kStandardInput) {
    if (!ReadStandardInput(piped)) {
      const int code = errno;
      Say(std::string("cannot read standard input: ") + std::strerror(code));
      return DosErrorCode(code, false);
    }
  } else if (!mapped.Open(request.calendar, error)) {
    return CannotRead(request.calendar, error);
  } else {
    options.release = [&mapped](std::size_t offset) { mapped.Release(offset); };
  }
  options.today = TodayJulian(SystemClock());
  options.approximate = request.approximate;
  CalendarImport calendar =
      ImportCalendar(request.calendar == kStandardInput ? piped : mapped.text(), options);
  if (!calendar.error.empty()) {
    const std::string name =
        request.calendar == kStandardInput ? "standard input" : request.calendar;
    Say(name + " cannot be imported: " + calendar.error + "; nothing was added");
    return kNotCalendarStatus;
  }
  // A missing file is made as the first start of bellnotes makes it.
  const bool create = !std::filesystem::exists(std::filesystem::symlink_status(request.file));
  // Counted as the file is read, never held whole.
  LinesAlreadyThere tally(calendar.lines);
  if (create) {
    for (const std::string& line : DefaultHolidayLines()) tally.Count(line);
  } else if (!CountFileLines(request.file, tally, error)) {
    return CannotRead(request.file, error);
  }
  const std::size_t alreadyThere = tally.DropFrom(calendar.lines);
  const JoinedLines& fresh = calendar.lines;
  // The lines of a large import wait in a temporary file of their own.
  const auto readBackFailed = [&] {
    Say(std::string("cannot read back the imported lines: ") + std::strerror(fresh.ReadFailed()));
    return DosErrorCode(fresh.ReadFailed(), false);
  };
  if (fresh.ReadFailed() != 0) return readBackFailed();

  // Texts go to the terminal in its own character set, as bellnotes-due
  // writes them.
  std::setlocale(LC_CTYPE, "");
  const Cp437Encoder encoder = Cp437Encoder::ForLocale();
  {
    BufferedWriter report(STDERR_FILENO);
    const auto say = [&](std::string_view what, const ImportNotes& notes) {
      notes.ForEach([&](std::string_view summary, std::string_view reason) {
        report.Write(what);
        report.Write(" \"");
        report.Write(encoder.Encode(summary));
        report.Write("\": ");
        report.Write(reason);
        report.Put('\n');
      });
    };
    say("skipped", calendar.skipped);
    say("approximated", calendar.approximated);
    // As the rest of what is said on standard error: not written is not told.
    report.Flush();
  }
  for (const ImportNotes* notes : {&calendar.skipped, &calendar.approximated}) {
    if (notes->ReadFailed() != 0) {
      Say(std::string("cannot read back what was skipped: ") + std::strerror(notes->ReadFailed()));
      return DosErrorCode(notes->ReadFailed(), false);
    }
  }

  if (request.dryRun) {
    BufferedWriter out(STDOUT_FILENO);
    fresh.ForEach([&](std::string_view line) {
      out.Write(encoder.Encode(line));
      out.Put('\n');
    });
    if (fresh.ReadFailed() != 0) return readBackFailed();
    if (!out.Flush()) {
      Say(std::string("cannot write the lines: ") + std::strerror(out.error()));
      return DosErrorCode(out.error(), true);
    }
  } else {
    if (const int refused = RefusedWrite(request.file, create)) return refused;
    if (create && !TryEnsureReminderFile(request.file, error)) {
      Say("cannot create " + request.file + ": " + error.reason);
      return error.code;
    }
    // One locked write: an import adds all its lines or, failing, none.
    if (!TryAppendReminderLines(request.file, fresh, error)) {
      Say("cannot append to " + request.file + ": " + error.reason);
      return error.code;
    }
  }
  std::string summary;
  if (create) {
    summary += request.file + (request.dryRun ? " would be created" : " created") + " with the " +
               std::to_string(DefaultHolidayLines().size()) + " holiday lines\n";
  }
  summary += std::to_string(fresh.Count()) + (request.dryRun ? " to import, " : " imported, ") +
             std::to_string(alreadyThere) + " already there, " +
             std::to_string(calendar.skipped.Count()) + " skipped";
  if (calendar.textsChanged > 0) {
    summary += ", " + Counted(calendar.textsChanged, "text", "texts") + " changed to fit";
  }
  WriteOut(STDERR_FILENO, summary + "\n");
  return kSuccess;
}

// The calendar is mapped whole, and the import holds much less than its size
// (a few bytes for each event, and libical's tree of one component at a
// time): a calendar may be as large as any file a command reads whole.
bool TooLargeToRead(const std::string& calendar) {
  std::error_code ignored;
  const std::uintmax_t size = std::filesystem::file_size(calendar, ignored);
  return !ignored && size > ReadableFileLimit();
}

}  // namespace
}  // namespace bn

int main(int argc, char** argv) {
  using namespace bn;
  // libical may be built to abort on the errors it finds in a file; here a
  // damaged calendar is reported, not a crash.
  icalerror_set_errors_are_fatal(0);
  IgnoreFileSizeSignal();
  const Request request = ParseArguments(argc, argv);
  switch (request.action) {
    case Action::kHelp:
      return AnswerHelp(kTexts);
    case Action::kVersion:
      return AnswerVersion(kTexts);
    case Action::kBadArguments:
      return AnswerBadCall(kTexts, request.problem);
    // Memory that runs out is a file too large for it, as the whole-file
    // read already says of one it refuses: the reminder file for an export,
    // the calendar for an import.
    case Action::kExport:
      return RunWithinMemory("bellnotes-ical", request.file, ioerr::kDiskReadError,
                             [&] { return RunExport(request); });
    case Action::kImport:
      if (TooLargeToRead(request.calendar)) {
        SayTooLargeForMemory("bellnotes-ical", request.calendar);
        return ioerr::kDiskReadError;
      }
      return RunWithinMemory("bellnotes-ical", request.calendar, ioerr::kDiskReadError,
                             [&] { return RunImport(request); });
  }
  return kSuccess;
}
