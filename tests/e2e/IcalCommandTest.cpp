// bellnotes-ical as a shell runs it: the calendar it writes, what an import
// adds to the file, messages, exit statuses, and files that are no calendar.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/TestFiles.h"
#include "icalendar/CalendarExport.h"
#include "store/ReminderFile.h"

namespace bn {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

// Starts the real bellnotes-ical program in a fresh temporary directory and compares its exit
// status, its output streams and the reminder file with exact expectations. A test writes its
// reminder file and calendar first, then calls the fixture's Run, which returns an Outcome once
// the process has ended. Files carry state from one Run to the next within a test, so the order of
// calls matters. Exit status 1 goes with a calendar that cannot be imported, 2 with wrong
// arguments or an unreadable calendar, and 3 with a reminder file that cannot be created.
constexpr const char* kBinary = BELLNOTES_BINARY_DIR "/icalendar/bellnotes-ical";

// A status of -1 stays when the program could not be started, so a failed spawn never looks like a
// real exit.
struct Outcome {
  int status = -1;
  std::string out, err;
};

class IcalCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string of
    // the test's own and holds the real directory name afterwards.
    std::string pattern = (fs::temp_directory_path() / "bellnotes-ical-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // OUTFILE is the name the program uses in its working directory when no --file is given, which
    // is why Run changes into dir_.
    outfile_ = dir_ / "OUTFILE";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs in the test's directory with `env` added to a plain environment,
  // standard input from `input`.
  Outcome Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
              const std::string& input = "") {
    const fs::path out = dir_ / ".out", err = dir_ / ".err", in = dir_ / ".in";
    // Written even when the input is empty, so the program reads an immediate end of file and
    // never waits on the standard input of the test runner.
    WriteBytes(in, input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    // The child changes directory, not the test process, so relative names such as in.ics resolve
    // inside dir_ while the runner stays where it was.
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    // O_TRUNC matters because a test may call Run several times: without it a short output would
    // keep the tail of a longer earlier one.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> strings = {kBinary};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv holds pointers into these strings, so the vector must not grow or change from here
    // until the spawn; the same goes for environment and envp below.
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    // This replaces the inherited environment. No locale variable is passed on, so a test that
    // needs a character set names it, and UTC keeps times independent of the machine.
    std::vector<std::string> environment = {"TZ=UTC", "PATH=/usr/bin:/bin"};
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& s : environment) envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    Outcome outcome;
    // posix_spawn returns an error number instead of setting errno; zero means there is a child to
    // wait for.
    if (posix_spawn(&pid, kBinary, &actions, nullptr, argv.data(), envp.data()) == 0) {
      int raw = 0;
      waitpid(pid, &raw, 0);
      // A death by signal is reported as a shell does it: signal 11 gives 139, which none of the
      // expected statuses can match.
      outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    posix_spawn_file_actions_destroy(&actions);
    outcome.out = ReadBytes(out);
    outcome.err = ReadBytes(err);
    return outcome;
  }

  fs::path dir_;
  fs::path outfile_;
};

// The reminder text starts after 25 columns of class, date and time. The lines expected from an
// import are padded to the same width.
const std::string kHoliday = " P0101                   New Year's Day\r\n";

std::string Calendar(const std::string& components) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + components +
         "END:VCALENDAR\r\n";
}

// The to-do stands between the two events, so an import that stopped at it would lose the second
// one. DTEND is exclusive in iCalendar: an end of 19921225 makes December 24 the last day, hence
// X12011992-12241992 in the reminder line.
const std::string kTwoEventsAndAToDo = Calendar(
    "BEGIN:VEVENT\r\nDTSTART:19930307T140500\r\nSUMMARY:Dentist\r\nEND:VEVENT\r\n"
    "BEGIN:VTODO\r\nSUMMARY:Call\r\nEND:VTODO\r\n"
    "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:19921201\r\nDTEND;VALUE=DATE:19921225\r\n"
    "SUMMARY:Shop\r\nEND:VEVENT\r\n");

TEST_F(IcalCommandTest, ImportAppendsTheEventsAndSaysWhatItSkipped) {
  WriteBytes(outfile_, kHoliday);
  WriteBytes(dir_ / "in.ics", kTwoEventsAndAToDo);
  const Outcome run = Run({"import", "in.ics"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  // Messages and the summary go to standard error, which leaves standard output empty for a real
  // import.
  EXPECT_EQ(run.err, "skipped \"Call\": a to-do\n2 imported, 0 already there, 1 skipped\n");
  // The date turns from year first to month first, 19930307 to 03071993. The event with a time
  // gets a leading T and 1405 before its text, the one without keeps blanks there.
  EXPECT_EQ(ReadBytes(outfile_), kHoliday +
                                     "TO03071993           1405Dentist\r\n"
                                     " X12011992-12241992      Shop\r\n");
}

TEST_F(IcalCommandTest, ADryRunPrintsTheLinesAndAddsNothing) {
  WriteBytes(dir_ / "mine", kHoliday);
  WriteBytes(dir_ / "in.ics", kTwoEventsAndAToDo);
  const Outcome run = Run({"import", "--dry-run", "--file", "mine", "in.ics"});
  EXPECT_EQ(run.status, 0);
  // The lines meant for the file are printed with a bare line feed, while the file itself gets
  // carriage return and line feed.
  EXPECT_EQ(run.out, "TO03071993           1405Dentist\n X12011992-12241992      Shop\n");
  EXPECT_EQ(run.err, "skipped \"Call\": a to-do\n2 to import, 0 already there, 1 skipped\n");
  EXPECT_EQ(ReadBytes(dir_ / "mine"), kHoliday);

  // Shown in the terminal's character set; stored in code page 437.
  WriteBytes(dir_ / "cafe.ics",
             Calendar("BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:19930307\r\nSUMMARY:Caf\u00e9\r\n"
                      "END:VEVENT\r\nBEGIN:VTODO\r\nSUMMARY:\u00c9t\u00e9\r\nEND:VTODO\r\n"));
  // The locale has to be given here, since Run passes none on; it decides how the accented letters
  // are printed.
  const Outcome utf8 =
      Run({"import", "--dry-run", "--file", "mine", "cafe.ics"}, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(utf8.out, " O03071993               Caf\u00e9\n");
  EXPECT_EQ(utf8.err,
            "skipped \"\u00c9t\u00e9\": a to-do\n1 to import, 0 already there, 1 skipped\n");
  // The real import runs without a locale and still has to store the accented letter as the single
  // byte 0x82.
  EXPECT_EQ(Run({"import", "--file", "mine", "cafe.ics"}).status, 0);
  EXPECT_EQ(ReadBytes(dir_ / "mine"), kHoliday + " O03071993               Caf\x82\r\n");
}

TEST_F(IcalCommandTest, ExportWritesTheCalendarAndCountsWhatIsNeverDue) {
  // One line of each kind: a holiday, a dated reminder, and a line that can never be due.
  WriteBytes(outfile_, kHoliday + " O03071993               Dentist\r\n Q bad\r\n");
  // The fixed time makes DTSTAMP predictable: 1700000000 seconds after 1970 is 2023-11-14 22:13:20
  // UTC.
  const Outcome run = Run({"export"}, {"SOURCE_DATE_EPOCH=1700000000"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//BELLNOTES//bellnotes-ical 3.0//EN\r\n"
            "BEGIN:VEVENT\r\nUID:" +
                EventUid(" O03071993               Dentist", 1) +
                "\r\nDTSTAMP:20231114T221320Z\r\nDTSTART;VALUE=DATE:19930307\r\n"
                "SUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  // The count is 1, for the Q line. The holiday is missing from the calendar too, but because
  // --holidays was not given, and it is not counted here.
  EXPECT_EQ(run.err,
            "bellnotes-ical: 1 line is never due and left out (unknown class, malformed date, "
            "reversed span or unpadded weekday)\n");
  const Outcome withHolidays = Run({"export", "--holidays"}, {"SOURCE_DATE_EPOCH=1700000000"});
  EXPECT_NE(withHolidays.out.find("SUMMARY:New Year's Day"), std::string::npos);
  EXPECT_EQ(ReadBytes(outfile_), kHoliday + " O03071993               Dentist\r\n Q bad\r\n");
}

TEST_F(IcalCommandTest, WhatIsNoCalendarIsAClearErrorAndTheFileStaysAsItWas) {
  const std::string calendar = kTwoEventsAndAToDo;
  struct Case {
    const char* what;
    std::string bytes;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"cut short", calendar.substr(0, calendar.size() - 20), "or it is cut short"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + calendar,
       "it holds binary data, not iCalendar text"},
      {"plain text", "Shopping list\r\nmilk\r\n", "no complete iCalendar calendar in it"},
      {"a huge summary",
       Calendar("BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:19930307\r\nSUMMARY:" +
                std::string(4 << 20, 'x') + "\r\nEND:VEVENT\r\n"),
       "line 6 is longer than 65536 bytes"},
  };
  WriteBytes(outfile_, kHoliday);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(dir_ / "in.ics", c.bytes);
    const Outcome run = Run({"import", "in.ics"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with("bellnotes-ical: in.ics cannot be imported: ")) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.ends_with("; nothing was added\n")) << run.err;
    // Checked inside the loop, so a case that damages the file is named by its trace and not by a
    // later one.
    EXPECT_EQ(ReadBytes(outfile_), kHoliday);
  }
  // A calendar that cannot be opened gives status 2, apart from the 1 of a calendar that was read
  // and refused.
  const Outcome missing = Run({"import", "nowhere.ics"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_TRUE(missing.err.starts_with("bellnotes-ical: cannot read nowhere.ics: ")) << missing.err;
  EXPECT_EQ(ReadBytes(outfile_), kHoliday);
}

TEST_F(IcalCommandTest, AnImportIntoAMissingFileCreatesItAsTheFirstStartDoes) {
  WriteBytes(dir_ / "in.ics", kTwoEventsAndAToDo);
  std::string holidays;
  // DefaultHolidayLines gives the lines without line ends, so they are added here to match the
  // bytes in the file.
  for (const std::string& line : DefaultHolidayLines()) holidays += line + "\r\n";

  const Outcome dry = Run({"import", "--dry-run", "in.ics"});
  EXPECT_EQ(dry.status, 0);
  EXPECT_EQ(dry.err,
            "skipped \"Call\": a to-do\nOUTFILE would be created with the 18 holiday lines\n"
            "2 to import, 0 already there, 1 skipped\n");
  // Must hold before the next Run, which would otherwise append to an existing file instead of
  // creating one.
  EXPECT_FALSE(fs::exists(outfile_));

  const Outcome run = Run({"import", "in.ics"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "skipped \"Call\": a to-do\nOUTFILE created with the 18 holiday lines\n"
            "2 imported, 0 already there, 1 skipped\n");
  EXPECT_EQ(ReadBytes(outfile_), holidays +
                                     "TO03071993           1405Dentist\r\n"
                                     " X12011992-12241992      Shop\r\n");

  // The calendar is read before the reminder file is created, so the skipped to-do is still
  // reported ahead of the failure. Missing directories are not made.
  const Outcome nowhere = Run({"import", "--file", "no/such/dir/OUTFILE", "in.ics"});
  EXPECT_EQ(nowhere.status, 3);
  EXPECT_EQ(nowhere.err,
            "skipped \"Call\": a to-do\nbellnotes-ical: cannot create no/such/dir/OUTFILE: No "
            "such file or directory\n");
}

TEST_F(IcalCommandTest, ImportingTwiceAddsNothingTheSecondTime) {
  WriteBytes(dir_ / "in.ics", kTwoEventsAndAToDo);
  ASSERT_EQ(Run({"import", "in.ics"}).status, 0);
  // Holds the 18 holiday lines and the two imported ones, the state the second import must leave
  // untouched.
  const std::string once = ReadBytes(outfile_);
  const Outcome again = Run({"import", "in.ics"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.err, "skipped \"Call\": a to-do\n0 imported, 2 already there, 1 skipped\n");
  EXPECT_EQ(ReadBytes(outfile_), once);

  // One's own export, holidays and all, comes back as nothing new.
  WriteBytes(outfile_, once + "TD                   0730Vitamins\r\n TKMonday  x\r\n");
  const Outcome exported = Run({"export", "--holidays"}, {"SOURCE_DATE_EPOCH=1700000000"});
  ASSERT_EQ(exported.status, 0);
  WriteBytes(dir_ / "mine.ics", exported.out);
  const std::string before = ReadBytes(outfile_);
  const Outcome back = Run({"import", "mine.ics"});
  EXPECT_EQ(back.status, 0);
  // The file has 22 lines by now: 18 holidays, two imported and the two just added. Only 21 come
  // back as events, and each is recognized as already present.
  EXPECT_EQ(back.err, "0 imported, 21 already there, 0 skipped\n");
  EXPECT_EQ(ReadBytes(outfile_), before);
}

TEST_F(IcalCommandTest, OptionsInAnyOrderAndTheCalendarOnStandardInput) {
  WriteBytes(outfile_, kHoliday);
  const Outcome exported = Run({"--holidays", "export"}, {"SOURCE_DATE_EPOCH=1700000000"});
  EXPECT_EQ(exported.status, 0);
  EXPECT_NE(exported.out.find("SUMMARY:New Year's Day"), std::string::npos);

  // The dash stands for standard input, which Run fills from its third argument. The dry run goes
  // first, so the piped import below still finds both events new.
  const Outcome dry =
      Run({"--dry-run", "--file", "OUTFILE", "import", "-"}, {}, kTwoEventsAndAToDo);
  EXPECT_EQ(dry.status, 0);
  EXPECT_EQ(dry.out, "TO03071993           1405Dentist\n X12011992-12241992      Shop\n");
  EXPECT_EQ(ReadBytes(outfile_), kHoliday);

  const Outcome piped = Run({"import", "-"}, {}, kTwoEventsAndAToDo);
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err, "skipped \"Call\": a to-do\n2 imported, 0 already there, 1 skipped\n");
  EXPECT_EQ(ReadBytes(outfile_), kHoliday +
                                     "TO03071993           1405Dentist\r\n"
                                     " X12011992-12241992      Shop\r\n");
}

TEST_F(IcalCommandTest, BadInputLeavesTheFileAsItWas) {
  // The last line has no line end on purpose: an import that completed it before refusing the
  // calendar would change the file and be caught by the byte comparison.
  WriteBytes(outfile_, kHoliday + " TKMonday  hand-edited, no line end");
  const std::string before = ReadBytes(outfile_);
  const std::string calendar = kTwoEventsAndAToDo;
  // A case fills either input, for standard input, or file, the content of in.ics. With both empty
  // it stands for the calendar built below the table.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    std::string file;
  };
  // Taking off 3 bytes leaves "END:VCALENDA", a last line cut in the middle. Cutting at the last
  // "END:" keeps both events whole and drops just the closing line, so complete events alone must
  // not be enough to import.
  const std::vector<Case> cases = {
      {"standard input cut short", {"import", "-"}, calendar.substr(0, calendar.size() / 2), ""},
      {"standard input cut in a line",
       {"import", "-"},
       calendar.substr(0, calendar.size() - 3),
       ""},
      {"a file cut short", {"import", "in.ics"}, "", calendar.substr(0, calendar.rfind("END:"))},
      {"no calendar at all", {"import", "in.ics"}, "", "Shopping list\r\nmilk\r\n"},
      {"an END without its BEGIN", {"import", "-"}, "", ""},
  };
  std::string unbegun = calendar;
  // The offset 14 skips the 12 characters of BEGIN:VEVENT and its line end, so the stray END
  // becomes the first line inside the first event.
  unbegun.insert(unbegun.find("BEGIN:VEVENT") + 14, "END:VALARM\r\n");
  // Taken by value because the case with both fields empty gets its input filled in here, while
  // the table is const.
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    if (c.input.empty() && c.file.empty()) c.input = unbegun;
    WriteBytes(dir_ / "in.ics", c.file);
    const Outcome run = Run(c.args, {}, c.input);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.ends_with("; nothing was added\n")) << run.err;
    // libical's own diagnostics stay out of the messages.
    EXPECT_EQ(run.err.find(".c:"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(outfile_), before);
  }
}

TEST_F(IcalCommandTest, ArgumentsHelpAndVersion) {
  WriteBytes(outfile_, kHoliday);
  const std::string usage =
      "Usage: bellnotes-ical export [--file PATH] [--holidays]\n"
      "       bellnotes-ical import [--file PATH] [--dry-run] [--approximate] CALENDAR.ics|-\n";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    int status;
    std::string err;
  };
  // Wrong arguments give the message followed by the usage text. The malformed SOURCE_DATE_EPOCH
  // has no usage after it, since the arguments themselves were right.
  const std::vector<Case> cases = {
      {{}, {}, 2, "bellnotes-ical: no command given\n" + usage},
      {{"sync"},
       {},
       2,
       "bellnotes-ical: unknown command \"sync\", expected export or import\n" + usage},
      {{"import"}, {}, 2, "bellnotes-ical: import needs the calendar file to read\n" + usage},
      {{"import", "a.ics", "b.ics"}, {}, 2, "bellnotes-ical: too many arguments\n" + usage},
      {{"export", "--dry-run"},
       {},
       2,
       "bellnotes-ical: --dry-run is an option of import\n" + usage},
      {{"--approximate", "export"},
       {},
       2,
       "bellnotes-ical: --approximate is an option of import\n" + usage},
      {{"import", "--holidays", "a.ics"},
       {},
       2,
       "bellnotes-ical: --holidays is an option of export\n" + usage},
      {{"import", "--later", "a.ics"},
       {},
       2,
       "bellnotes-ical: unknown option \"--later\"\n" + usage},
      {{"export", "--file"}, {}, 2, "bellnotes-ical: option --file needs a file name\n" + usage},
      {{"export"},
       {"SOURCE_DATE_EPOCH=yesterday"},
       2,
       "bellnotes-ical: SOURCE_DATE_EPOCH is no time in seconds since 1970\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Outcome run = Run(c.args, c.env);
    EXPECT_EQ(run.status, c.status);
    // Even a failed export must print nothing, or a shell redirection would leave part of a
    // calendar behind.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with(usage)) << help.out;
  // The version is printed instead of the calendar although the export command is present.
  const Outcome version = Run({"export", "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "bellnotes-ical (BELLNOTES) 3.0\n");
  EXPECT_EQ(ReadBytes(outfile_), kHoliday);
}

}  // namespace
}  // namespace bn
