// bellnotes-due as a shell runs it: arguments, output, messages, exit status.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/date/DateServices.h"

namespace bn {
namespace {

namespace fs = std::filesystem;

// Runs the real bellnotes-due program in a child process and compares its exit status, output and
// messages with the exact bytes expected. A test writes an OUTFILE into its own fresh directory,
// starts the program there through Run, or through RunOnTerminal when the output must be a
// terminal, and checks the Outcome that comes back. RunOptions changes the surroundings of one
// run, such as the locale or where the output goes. The report tests share one set of stored
// lines, kFixture, and the expected text that follows from it for the first three days of 1993.
constexpr const char* kBinary = BELLNOTES_BINARY_DIR "/report/bellnotes-due";
// Messages about bad arguments must end with exactly this text, while --help need only begin with
// it and may go on.
constexpr const char* kUsage =
    "Usage: bellnotes-due [--raw] [--file PATH] [START [DAYS]]\n"
    "       bellnotes-due --calendar [OPTION]... [MM/YYYY [MONTHS]]\n";

// A file that cannot be opened gives an empty string, the same as an empty file. Binary mode keeps
// each CR for the comparison.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The unnamed stream is closed at the end of the statement, so
// the bytes are in the file before a child process is started to read it.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A status of -1 means that no child was started. A child ended by a signal has 128 plus the
// signal's number, and one that could not be set up has 126 or 127, so none of these is mistaken
// for the program's own 0, 1 or 2.
struct Outcome {
  int status = -1;
  std::string out, err;
};

struct RunOptions {
  // When this is set, Outcome::out stays empty, because the output is not read back.
  std::string stdoutPath;          // empty: captured
  bool withoutFileRights = false;  // root loses its right to read any file
  std::string locale;              // LC_ALL for the run; empty: as inherited
  std::string columns;             // COLUMNS for the run; empty: unset
};

// The directory's name holds the process id and the test's name, so tests that run side by side in
// separate processes do not meet in one OUTFILE.
class DueCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("bellnotes-due-test-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A directory left by an earlier process with the same id would otherwise bring its old files
    // into this test.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The calls that take an error_code do not throw, so a test that never wrote OUTFILE, or has
    // removed it, still ends cleanly.
    std::error_code ec;
    fs::permissions(dir_ / "OUTFILE", fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }

  // Forks, points the child's standard output and error at two files in dir_, applies the options
  // and replaces the child with the program. The parent waits for its end and then reads both
  // files back. Files instead of pipes mean that a long report cannot fill a buffer and stall the
  // child.
  Outcome Run(const std::vector<std::string>& args, const RunOptions& options = {}) {
    const fs::path out = dir_ / ".out", err = dir_ / ".err";
    const pid_t pid = fork();
    if (pid == 0) {
      // The child moves into the test's directory, so the default OUTFILE and relative names such
      // as sub/mine are found there. Each failure in the child leaves through _exit, which neither
      // returns into the test framework nor flushes output buffers copied from the parent.
      if (chdir(dir_.c_str()) != 0) _exit(126);
      const std::string outPath = options.stdoutPath.empty() ? out.string() : options.stdoutPath;
      const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(126);
      // Permission bits alone do not stop root. Either of the two capabilities is enough to read a
      // file with no permissions at all, so both have to go.
      if (options.withoutFileRights) {
        // Dropped from the bounding set, so that the exec does not give them back.
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
          if (prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) _exit(126);
        }
      }
      if (!options.locale.empty() && setenv("LC_ALL", options.locale.c_str(), 1) != 0) _exit(126);
      // An unset COLUMNS is itself a condition of the tests: the width of the shell that started
      // them must not reach the program and change the calendar.
      if (options.columns.empty() ? unsetenv("COLUMNS") != 0
                                  : setenv("COLUMNS", options.columns.c_str(), 1) != 0) {
        _exit(126);
      }
      // The pointers lead into the strings of args, which outlive the exec. The list has to end
      // with a null pointer, as execv finds its length by it.
      std::vector<char*> argv{const_cast<char*>(kBinary)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(kBinary, argv.data());
      _exit(127);
    }
    int raw = 0;
    // The output files are complete only once the child has ended, so the wait comes before they
    // are read.
    waitpid(pid, &raw, 0);
    Outcome outcome;
    // An abort, signal 6, becomes 134, the number a shell would show.
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    // A device named as stdoutPath must not be read back: /dev/full, for one, gives zero bytes
    // without end.
    if (options.stdoutPath.empty()) outcome.out = ReadBytes(out);
    outcome.err = ReadBytes(err);
    return outcome;
  }

  // The program on a terminal of `columns` columns, in UTF-8; what the
  // terminal received, its CR LF line ends back to LF.
  Outcome RunOnTerminal(const std::vector<std::string>& args, unsigned short columns) {
    int master = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = columns;
    // The child gets the new terminal as its standard input, output and error, so error messages
    // arrive in Outcome::out and Outcome::err stays empty. The size is handed over here so that it
    // is in place before the program can ask for it.
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      // The tests open a terminal of 100 columns, so a calendar 70 wide would show that this value
      // had been used.
      setenv("COLUMNS", "70", 1);  // the terminal's own width comes first
      std::vector<char*> argv{const_cast<char*>(kBinary)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(kBinary, argv.data());
      _exit(127);
    }
    Outcome outcome;
    EXPECT_GE(pid, 0);
    if (pid < 0) return outcome;
    char buffer[4096];
    // Reading has to come before waitpid: a terminal buffers little, and a child stuck in a write
    // would never end. On Linux the read fails with EIO once the child has closed its side, so a
    // negative result is the normal end here.
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) outcome.out.append(buffer, n);
    close(master);
    int raw = 0;
    waitpid(pid, &raw, 0);
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    // The terminal turns each LF into CR LF on the way out. Every CR is dropped, including one
    // that the program itself might have written.
    std::erase(outcome.out, '\r');
    return outcome;
  }

  fs::path dir_;
};

RunOptions InLocale(std::string locale) {
  RunOptions options;
  options.locale = std::move(locale);
  return options;
}

// The text starts in column 26, and lines that begin with T have a time in the four columns before
// it. The second character decides the days: P a date in any year, O a single date, X a span with
// both ends included, K a weekday, D every day. The X line therefore shows on January 1 and 2 but
// not on 3. The blank line must give no entry, and the mixed line ends must make no difference.
const std::string kFixture =
    " P0101                   New Year's Day\r\n"
    "TO01021993           0905Dentist\r\n"
    " X12311992-01021993      Shop\r\n"
    "TK"
    "Saturday           1330Swim\n"  // a line end from a Linux editor
    " Z01021993               never due\r\n"
    "\r\n"
    "TD                   0000Pills";  // no line end after the last line

// The start counts as the first day, so three days from 01/01/1993 end on 01/03/1993.
const std::string kHeader0101to0103 =
    "\n"
    "               BELLNOTES 3.0\n"
    "                  =============================\n"
    "                     01/01/1993 - 01/03/1993\n"
    "                  =============================\n"
    "\n";

// Within a day the entries keep the order of the file and are not sorted by time, which is why
// Pills at 12:00 A.M. comes last on Saturday. The stored 0905 is printed as 9:05 A.M., 1330 as
// 1:30 P.M. and 0000 as 12:00 A.M.
const std::string kDays0101to0103 =
    "\n"
    "     -------------------------------\n"
    "       Friday January 1, 1993\n"
    "     -------------------------------\n"
    "               > New Year's Day\n"
    "               > Shop\n"
    "AT: 12:00 A.M. > Pills\n"
    "\n"
    "     -------------------------------\n"
    "       Saturday January 2, 1993\n"
    "     -------------------------------\n"
    "AT: 9:05 A.M. > Dentist\n"
    "               > Shop\n"
    "AT: 1:30 P.M. > Swim\n"
    "AT: 12:00 A.M. > Pills\n"
    "\n"
    "     -------------------------------\n"
    "       Sunday January 3, 1993\n"
    "     -------------------------------\n"
    "AT: 12:00 A.M. > Pills\n";

TEST_F(DueCommandTest, PrintsTheReportOfThePeriodFromOutfileOrTheNamedFile) {
  WriteBytes(dir_ / "OUTFILE", kFixture);
  fs::create_directories(dir_ / "sub");
  WriteBytes(dir_ / "sub" / "mine", kFixture);
  // Both files hold the same bytes, so one expected text serves all four forms. An option may
  // stand before or between the other arguments, a count with leading zeros is still a count, and
  // -- ends the options.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"01/01/1993", "3"},
           {"--file", "sub/mine", "01/01/1993", "3"},
           {"01/01/1993", "--file=sub/mine", "003"},
           {"--file", "sub/mine", "--", "01/01/1993", "3"},
       }) {
    const Outcome o = Run(args);
    EXPECT_EQ(o.status, 0) << args[0];
    EXPECT_EQ(o.out, kHeader0101to0103 + kDays0101to0103) << args[0];
    EXPECT_EQ(o.err, "") << args[0];
  }
}

TEST_F(DueCommandTest, StoredTextComesOutInTheLocalesCharacterSetWithControlBytesAsPictures) {
  // Typed "café" is stored as code page 437; the rest was put there by hand:
  // a screen clear, a window title ended by BEL, a bare CR, DEL, and an escape
  // in the time columns. The daily line's text is long enough in UTF-8 to go
  // out by the longer path; two days show a line formatted afresh and kept.
  WriteBytes(dir_ / "OUTFILE",
             "TO01021993           0905caf\x82 \x1b[2J \x1b]0;title\x07 \r\x7f\r\n"
             "TO01021993           12\x1b[minutes\r\n"
             "TD                   0000\xc9\xcd\xcd\xbb \xb0\xb1\xb2 \xe1\xe9\xfd \x9b"
             "2J "
             "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0b\x0c\x0e\x0f\x10 \xff\r\n");
  const std::string header = "\n               BELLNOTES 3.0\n";
  // In the second entry the four time columns hold 1, 2, an escape and a bracket. They are split
  // as any time is, into 12 and the two odd bytes, so the escape has to be replaced there as well
  // as in the text.
  const std::string utf8Day =
      "AT: 9:05 A.M. > café ←[2J ←]0;title• ♪⌂\n"
      "AT: 12:←[ P.M. > minutes\n"
      "AT: 12:00 A.M. > ╔══╗ ░▒▓ ßΘ² ¢2J ☺☻♥♦♣♠•◘○♂♀♫☼► \u00a0\n";
  const Outcome utf8 = Run({"01/02/1993", "2"}, InLocale("C.UTF-8"));
  EXPECT_EQ(utf8.status, 0);
  EXPECT_EQ(utf8.out.rfind(header, 0), 0u) << utf8.out;
  // The dashes in front and the empty line behind pin the whole day: no entry may be missing,
  // added or moved.
  EXPECT_NE(utf8.out.find("-\n" + utf8Day + "\n"), std::string::npos) << utf8.out;
  // The search starts at Sunday's heading, so Saturday's copy of the same line cannot satisfy it.
  EXPECT_NE(utf8.out.find("AT: 12:00 A.M. > ╔══╗ ░▒▓ ßΘ² ¢2J ☺☻♥♦♣♠•◘○♂♀♫☼► \u00a0\n",
                          utf8.out.find("Sunday January 3")),
            std::string::npos)
      << utf8.out;

  // Where the locale's set is plain ASCII, nothing outside it goes out.
  const Outcome ascii = Run({"01/02/1993", "2"}, InLocale("C"));
  EXPECT_EQ(ascii.status, 0);
  EXPECT_EQ(ascii.out.rfind(header, 0), 0u) << ascii.out;
  EXPECT_NE(ascii.out.find("AT: 9:05 A.M. > caf"), std::string::npos) << ascii.out;
  // What stands in for a character outside ASCII is left open; the test asks only that each byte
  // be printable ASCII or a line end. Where char is signed, bytes from 0x80 up are negative and
  // fail the first comparison, otherwise they fail the second.
  for (const char c : ascii.out) {
    EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << static_cast<int>(c);
  }

  // --raw: the stored bytes, as a printer wants them.
  const Outcome raw = Run({"--raw", "01/02/1993"}, InLocale("C.UTF-8"));
  EXPECT_EQ(raw.status, 0);
  // The CR that belongs to the text stays, while the CR LF that ended the stored line comes out as
  // a plain LF.
  EXPECT_NE(raw.out.find("AT: 9:05 A.M. > caf\x82 \x1b[2J \x1b]0;title\x07 \r\x7f\n"
                         "AT: 12:\x1b[ P.M. > minutes\n"),
            std::string::npos)
      << raw.out;
}

TEST_F(DueCommandTest, DefaultsToOneDayAndTodayAndPrintsOnlyTheHeaderForDaysWithoutEntries) {
  WriteBytes(dir_ / "OUTFILE", kFixture);
  const Outcome oneDay = Run({"01/03/1993"});
  EXPECT_EQ(oneDay.status, 0);
  EXPECT_EQ(oneDay.out,
            "\n"
            "               BELLNOTES 3.0\n"
            "                  =============================\n"
            "                     01/03/1993 - 01/03/1993\n"
            "                  =============================\n"
            "\n"
            "\n"
            "     -------------------------------\n"
            "       Sunday January 3, 1993\n"
            "     -------------------------------\n"
            "AT: 12:00 A.M. > Pills\n");

  WriteBytes(dir_ / "OUTFILE", "");
  // Day 365 of 1993, not a leap year, is December 31. A day without entries gets no heading
  // either, so a whole year prints the header alone.
  const Outcome empty = Run({"01/01/1993", "365"});
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out,
            "\n"
            "               BELLNOTES 3.0\n"
            "                  =============================\n"
            "                     01/01/1993 - 12/31/1993\n"
            "                  =============================\n"
            "\n");

  // Today as the machine's clock tells it (run again if midnight passed).
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // localtime_r counts months from 0 and years from 1900, hence the two additions.
    const std::string today =
        JulianToDateText(DateToJulian(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900));
    const Outcome o = Run({});
    EXPECT_EQ(o.status, 0);
    // The clock is read before the program runs, so a midnight in between makes the two dates
    // differ. A first mismatch goes round again with a fresh date; the second attempt is checked
    // whatever it shows.
    if (o.out.find(today + " - " + today) != std::string::npos || attempt == 1) {
      EXPECT_NE(o.out.find("                     " + today + " - " + today + "\n"),
                std::string::npos)
          << o.out;
      break;
    }
  }
}

TEST_F(DueCommandTest, BadArgumentsSayWhatIsWrongAndShowTheUsage) {
  WriteBytes(dir_ / "OUTFILE", kFixture);
  struct Case {
    std::vector<std::string> args;
    std::string problem;
  };
  // Both endings start with the closing quote, so a case adds them straight after the argument it
  // quotes.
  const std::string badDate = "\", expected a day as MM/DD/YYYY";
  const std::string badDays = "\", expected a whole number from 1 to 100000";
  // The cases also fix how a leading dash is read. With digits alone behind it, as in -5 or -1,
  // the argument is a value and is refused as a date or a number of days; -5x and -h are unknown
  // options. After -- even --help is taken as a date.
  const Case cases[] = {
      {{"13/01/1993"}, "bad date \"13/01/1993" + badDate},
      {{"02/29/1993"}, "bad date \"02/29/1993" + badDate},
      {{"02/29/2100"}, "bad date \"02/29/2100" + badDate},  // not a leap year
      {{"04/31/1993"}, "bad date \"04/31/1993" + badDate},
      {{"1/1/1993"}, "bad date \"1/1/1993" + badDate},
      {{"01-01-1993"}, "bad date \"01-01-1993" + badDate},
      {{"01011993"}, "bad date \"01011993" + badDate},
      {{"01/01/0050"}, "bad date \"01/01/0050" + badDate},  // read as 1950 by the date rules
      {{""}, "bad date \"" + badDate},
      {{"01/01/1993", "0"}, "bad number of days \"0" + badDays},
      {{"01/01/1993", "100001"}, "bad number of days \"100001" + badDays},
      {{"01/01/1993", "99999999999999999999"},
       "bad number of days \"99999999999999999999" + badDays},
      {{"01/01/1993", "ten"}, "bad number of days \"ten" + badDays},
      {{"01/01/1993", "1.5"}, "bad number of days \"1.5" + badDays},
      {{"01/01/1993", " 5"}, "bad number of days \" 5" + badDays},
      {{"01/01/1993", "-5"}, "bad number of days \"-5" + badDays},
      {{"01/01/2000", "-1"}, "bad number of days \"-1" + badDays},
      {{"-1"}, "bad date \"-1" + badDate},
      {{"01/01/1993", "-5x"}, "unknown option \"-5x\""},
      {{"--days", "5"}, "unknown option \"--days\""},
      {{"-h"}, "unknown option \"-h\""},
      {{"01/01/1993", "5", "6"}, "too many arguments"},
      {{"--", "--help"}, "bad date \"--help" + badDate},
      {{"--", "01/01/1993", "--raw"}, "bad number of days \"--raw" + badDays},
      {{"--file"}, "option --file needs a file name"},
      {{"--file="}, "option --file needs a file name"},
      // The compact date of a year past 9999 no longer matches anything.
      {{"12/31/9999", "2"}, "the period would run past 12/31/9999"},
  };
  for (const Case& c : cases) {
    const Outcome o = Run(c.args);
    const std::string label = c.args.empty() ? "" : c.args[0] + " ...";
    EXPECT_EQ(o.status, 2) << label;
    EXPECT_EQ(o.out, "") << label;
    EXPECT_EQ(o.err, "bellnotes-due: " + c.problem + "\n" + kUsage) << label;
  }
}

TEST_F(DueCommandTest, TheWidestPeriodRunsToTheLastDayItNames) {
  WriteBytes(dir_ / "OUTFILE", " P1225                   Christmas Day\r\n");
  const Outcome o = Run({"01/01/1993", "100000"});
  EXPECT_EQ(o.status, 0);
  // The start is day one, so 100000 days reach 99999 days past it, to 10/16/2266. The Christmas of
  // 2265 is then the last one inside the period, and that of 2266 falls after its end.
  const std::string last = AddDaysToDateText("01/01/1993", kForm1, 99999);
  EXPECT_NE(o.out.find("01/01/1993 - " + last + "\n"), std::string::npos);
  EXPECT_EQ(last, "10/16/2266");
  EXPECT_NE(o.out.find(" December 25, 2265\n"), std::string::npos);
  EXPECT_EQ(o.out.find("December 25, 2266"), std::string::npos);

  // The last day that can be named is accepted by itself; the same start with two days is refused
  // in the test of bad arguments.
  const Outcome lastDay = Run({"12/31/9999", "1"});
  EXPECT_EQ(lastDay.status, 0);
}

TEST_F(DueCommandTest, HelpAndVersionGoToStandardOutput) {
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind(kUsage, 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  // The directory has no OUTFILE in this test, so --version must answer, even behind a valid date,
  // without needing one.
  const Outcome version = Run({"01/01/1993", "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "bellnotes-due (BELLNOTES) 3.0\n");
  EXPECT_EQ(version.err, "");
}

// Status 1, whatever the reason: a script tells it from a bad argument (2).
TEST_F(DueCommandTest, AFileThatCannotBeReadIsNamedWithTheReasonAndEndsWithStatus1) {
  struct Case {
    std::vector<std::string> args;
    bool unreadable;
    std::string message;
  };
  fs::create_directories(dir_ / "folder");
  // Nothing ever writes to this pipe, so a program that simply opened it to read would wait for
  // good, and Run, which sets no time limit, would wait with it.
  ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  const Case cases[] = {
      {{"01/01/1993"}, false, "bellnotes-due: cannot read OUTFILE: No such file or directory\n"},
      {{"--file", "folder", "01/01/1993"},
       false,
       "bellnotes-due: cannot read folder: Is a directory\n"},
      {{"01/01/1993"}, true, "bellnotes-due: cannot read OUTFILE: Permission denied\n"},
      // Neither may block or fill the memory.
      {{"--file", "pipe", "01/01/1993"},
       false,
       "bellnotes-due: cannot read pipe: not a regular file\n"},
      {{"--file", "/dev/zero", "01/01/1993"},
       false,
       "bellnotes-due: cannot read /dev/zero: not a regular file\n"},
  };
  for (const Case& c : cases) {
    // Starting without OUTFILE gives the first case its missing file, and the cases that name
    // another file cannot succeed by falling back on it.
    fs::remove(dir_ / "OUTFILE");
    if (c.unreadable) {
      WriteBytes(dir_ / "OUTFILE", kFixture);
      fs::permissions(dir_ / "OUTFILE", fs::perms::none);
    }
    RunOptions options;
    options.withoutFileRights = c.unreadable;
    const Outcome o = Run(c.args, options);
    EXPECT_EQ(o.status, 1) << c.message;
    EXPECT_EQ(o.out, "") << c.message;
    EXPECT_EQ(o.err, c.message);
    std::error_code ignored;
    // OUTFILE exists only in the unreadable case, so an error here is expected and ignored.
    fs::permissions(dir_ / "OUTFILE", fs::perms::owner_all, ignored);
  }
}

TEST_F(DueCommandTest, AReportThatCannotBeWrittenIsAnErrorNotASuccess) {
  WriteBytes(dir_ / "OUTFILE", kFixture);
  RunOptions options;
  // Each write to this device fails as if the disk were full, which gives the reason in the
  // message below.
  options.stdoutPath = "/dev/full";
  const Outcome o = Run({"01/01/1993", "30"}, options);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "bellnotes-due: cannot write the report: No space left on device\n");
}

// This month as the machine's clock tells it, as MM/YYYY, and today's day.
struct ThisMonth {
  std::string text;
  int day = 0;
};
ThisMonth Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string date =
      JulianToDateText(DateToJulian(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900));
  // Leaves the day out of MM/DD/YYYY: 03/07/1993 gives 03/ and 1993, joined as 03/1993.
  return {date.substr(0, 3) + date.substr(6), local.tm_mday};
}

// Empty lines are kept, but a line end at the very end adds no empty line after it: "a\n\nb\n"
// gives a, an empty line and b. A last line without a line end is returned too, as substr cuts the
// oversized length down to what is left.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// Counts the bytes that do not continue a UTF-8 character, those not of the form 10xxxxxx. The
// three bytes of a box line count as one and the five of café as four. This equals the width on
// screen as long as no character is double-width or combining.
std::size_t Columns(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

TEST_F(DueCommandTest, CalendarDrawsTheMonthsWithTheirRemindersInTheLocalesLines) {
  WriteBytes(dir_ / "OUTFILE", kFixture);
  fs::create_directories(dir_ / "sub");
  WriteBytes(dir_ / "sub" / "mine", kFixture);

  const Outcome ascii =
      Run({"--calendar", "--file", "sub/mine", "01/1993", "2", "--width", "56"}, InLocale("C"));
  EXPECT_EQ(ascii.status, 0) << ascii.err;
  EXPECT_EQ(ascii.err, "");
  const std::vector<std::string> lines = LinesOf(ascii.out);
  ASSERT_GT(lines.size(), 12u) << ascii.out;
  EXPECT_EQ(lines[0], "                      January 1993");
  // Eight borders leave 48 of the 56 columns for seven days. That is six each with six left over,
  // and these go to the first six days, so Saturday is the narrow one.
  EXPECT_EQ(lines[1], "+-------+-------+-------+-------+-------+-------+------+");
  EXPECT_EQ(lines[2], "|  Sun  |  Mon  |  Tue  |  Wed  |  Thu  |  Fri  | Sat  |");
  EXPECT_EQ(lines[4], "|       |       |       |       |       |      1|     2|");
  EXPECT_EQ(lines[5], "|       |       |       |       |       |New    |9:05  |");
  EXPECT_EQ(lines[6], "|       |       |       |       |       |Year's |a.m.  |");
  EXPECT_NE(ascii.out.find("\n\n                     February 1993\n"), std::string::npos)
      << ascii.out;
  for (const char c : ascii.out) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f));

  // Every line but the title as wide as asked, in box lines.
  WriteBytes(dir_ / "OUTFILE",
             "TO01021993           0905caf\x82 \x1b[2J \x1b]0;title\x07 \r\x7f\r\n" + kFixture);
  const Outcome utf8 =
      Run({"--calendar", "01/1993", "--monday", "--color=never"}, InLocale("C.UTF-8"));
  EXPECT_EQ(utf8.status, 0) << utf8.err;
  const std::vector<std::string> grid = LinesOf(utf8.out);
  ASSERT_GT(grid.size(), 4u);
  // substr counts bytes: three for the box line, two spaces and the six letters of Monday make 11.
  EXPECT_EQ(grid[2].substr(0, 11), "│  Monday");
  for (std::size_t i = 1; i < grid.size(); ++i) EXPECT_EQ(Columns(grid[i]), 80u) << grid[i];
  EXPECT_NE(utf8.out.find("┌"), std::string::npos);
  // Saturday has ten columns here: café, a space, the four characters of the pictured escape and
  // one space of padding. The rest of the text has to go on below.
  EXPECT_NE(utf8.out.find("│café ←[2J │"), std::string::npos) << utf8.out;
  // Colour is off, so an escape byte found here could only have come from the stored text.
  EXPECT_EQ(utf8.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(utf8.out.find('\x07'), std::string::npos);
  EXPECT_EQ(utf8.out.find('\x7f'), std::string::npos);
  EXPECT_EQ(utf8.out.find('\r'), std::string::npos);

  // COLUMNS where the output is no terminal; --width before it.
  RunOptions wide = InLocale("C");
  wide.columns = "100";
  EXPECT_EQ(LinesOf(Run({"--calendar", "02/1993"}, wide).out)[1].size(), 100u);
  EXPECT_EQ(LinesOf(Run({"--calendar", "02/1993", "--width=64"}, wide).out)[1].size(), 64u);

  // Across the turn of a year.
  const Outcome turn = Run({"--calendar", "12/1992", "2"}, InLocale("C"));
  EXPECT_EQ(turn.status, 0);
  EXPECT_EQ(turn.out.rfind("                                 December 1992\n", 0), 0u) << turn.out;
  EXPECT_NE(turn.out.find("\n\n                                  January 1993\n"),
            std::string::npos)
      << turn.out;
  EXPECT_EQ(turn.out.find("February"), std::string::npos);

  // --raw: the stored bytes and the code page's own box lines, for a printer.
  const Outcome raw = Run({"--calendar", "--raw", "01/1993"}, InLocale("C.UTF-8"));
  EXPECT_EQ(raw.status, 0);
  // The literal is split after \xb3 because c, a and f are hex digits and would be read as part of
  // the escape.
  EXPECT_NE(raw.out.find("\xb3" "caf\x82 \x1b[2J \xb3"), std::string::npos) << raw.out;
  EXPECT_EQ(raw.out.find("\xe2"), std::string::npos);  // nothing in UTF-8
}

TEST_F(DueCommandTest, CalendarOnATerminalFillsItsWidthAndHighlightsToday) {
  WriteBytes(dir_ / "OUTFILE", kFixture);
  const ThisMonth month = Now();
  for (int attempt = 0; attempt < 2; ++attempt) {
    const Outcome o = RunOnTerminal({"--calendar"}, 100);
    EXPECT_EQ(o.status, 0) << o.out;
    const std::vector<std::string> lines = LinesOf(o.out);
    ASSERT_GT(lines.size(), 4u) << o.out;
    EXPECT_EQ(Columns(lines[1]), 100u) << o.out;
    // The escape sequence that switches reverse video on marks today's cell, and \x1b[27m switches
    // it off again.
    const std::size_t on = o.out.find("\x1b[7m");
    ASSERT_NE(on, std::string::npos) << o.out;
    // The sequence is four bytes long. The day's number may be padded with spaces behind it, so
    // the search moves on to the first character that is not one.
    const std::size_t number = o.out.find_first_not_of(' ', on + 4);
    if (Now().text != month.text && attempt == 0) continue;  // the month turned meanwhile
    EXPECT_EQ(o.out.substr(number, o.out.find("\x1b[27m", on) - number), std::to_string(month.day))
        << o.out;
    break;
  }
  const Outcome never = RunOnTerminal({"--calendar", "--color=never"}, 100);
  EXPECT_EQ(never.out.find('\x1b'), std::string::npos) << never.out;
  // Forced on where the output is a file.
  const Outcome always = Run({"--calendar", "--color"});
  EXPECT_NE(always.out.find("\x1b[7m"), std::string::npos) << always.out;
  EXPECT_EQ(Run({"--calendar", "--color=auto"}).out.find('\x1b'), std::string::npos);
}

TEST_F(DueCommandTest, CalendarRefusesBadArgumentsAndTooNarrowAWidth) {
  WriteBytes(dir_ / "OUTFILE", kFixture);
  struct Case {
    std::vector<std::string> args;
    std::string columns;
    std::string message;
  };
  const std::string usage = std::string(kUsage);
  const std::string narrow =
      "bellnotes-due: a calendar needs at least 56 columns, and the width is ";
  // The second field is COLUMNS for the run. The case with --width=1 and COLUMNS of 200 shows that
  // the option wins even when it is too small, and 55 is the first width below the accepted 56.
  const Case cases[] = {
      {{"--calendar", "13/1993"},
       "",
       "bellnotes-due: bad month \"13/1993\", expected MM/YYYY\n" + usage},
      {{"--calendar", "1/1993"},
       "",
       "bellnotes-due: bad month \"1/1993\", expected MM/YYYY\n" + usage},
      {{"--calendar", "01/01/1993"},
       "",
       "bellnotes-due: bad month \"01/01/1993\", expected MM/YYYY\n" + usage},
      {{"--calendar", "01/0050"},
       "",
       "bellnotes-due: bad month \"01/0050\", expected MM/YYYY\n" + usage},
      {{"--calendar", "01/1993", "0"},
       "",
       "bellnotes-due: bad number of months \"0\", expected a whole number from 1 to 1200\n" +
           usage},
      {{"--calendar", "01/1993", "1201"},
       "",
       "bellnotes-due: bad number of months \"1201\", expected a whole number from 1 to 1200\n" +
           usage},
      {{"--calendar", "01/1993", "2", "3"}, "", "bellnotes-due: too many arguments\n" + usage},
      {{"--calendar", "12/9999", "2"},
       "",
       "bellnotes-due: the calendar would run past 12/9999\n" + usage},
      {{"--calendar", "--color=sometimes"},
       "",
       "bellnotes-due: bad value \"sometimes\" for --color, expected always, never or auto\n" +
           usage},
      {{"--calendar", "--width", "wide"},
       "",
       "bellnotes-due: bad width \"wide\", expected a number of columns\n" + usage},
      {{"--calendar", "--width"},
       "",
       "bellnotes-due: option --width needs a number of columns\n" + usage},
      {{"--monday", "01/01/1993"}, "", "bellnotes-due: option --monday needs --calendar\n" + usage},
      // A width that was given is not to be widened: no advice, only the usage.
      {{"--calendar", "--width", "55"}, "", narrow + "55\n" + usage},
      {{"--calendar", "--width=1"}, "200", narrow + "1\n" + usage},
      {{"--calendar"}, "40", narrow + "40; widen the terminal or give --width\n" + usage},
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.columns = c.columns;
    const Outcome o = Run(c.args, options);
    EXPECT_EQ(o.status, 2) << c.message;
    EXPECT_EQ(o.out, "") << c.message;
    EXPECT_EQ(o.err, c.message);
  }

  // The last month is accepted by itself, where two months from it are refused above.
  const Outcome last = Run({"--calendar", "12/9999", "--width", "10000"}, InLocale("C.UTF-8"));
  EXPECT_EQ(last.status, 0) << last.err;
  EXPECT_EQ(LinesOf(last.out)[1].size(), 10000u * 3);  // a box line is 3 bytes in UTF-8
  const Outcome help = Run({"--help"});
  EXPECT_NE(help.out.find("--calendar"), std::string::npos);
  fs::remove(dir_ / "OUTFILE");
  const Outcome missing = Run({"--calendar"});
  // A missing file ends with status 1 and no usage text, in contrast to the bad arguments above
  // with their 2.
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "bellnotes-due: cannot read OUTFILE: No such file or directory\n");
}

}  // namespace
}  // namespace bn
