// The shell commands at the limits the system sets them: memory that runs
// out (an address-space limit) is a file too large for it, and output that
// meets the file-size limit is a failed write. Each ends with its message
// and status, never with a signal or an abort.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/common/TestFiles.h"

namespace bn {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

constexpr const char* kDue = BELLNOTES_BINARY_DIR "/report/bellnotes-due";
constexpr const char* kIcal = BELLNOTES_BINARY_DIR "/icalendar/bellnotes-ical";

// Room enough for either program to start and do a small job, and far too
// little for the files below.
constexpr rlim_t kMemoryLimit = 48 << 20;
constexpr rlim_t kFileSizeLimit = 1000;

struct Outcome {
  int status = -1;
  std::string out, err;
};

struct LimitCase {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  rlim_t addressSpace;  // 0: no limit
  rlim_t fileSize;      // 0: no limit
  int status;
  std::string err;  // standard error ends with this
};

void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

class CommandLimitsTest : public ::testing::TestWithParam<LimitCase> {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("bellnotes-limits-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    // Small enough for any limit but the file size.
    WriteBytes(dir_ / "OUTFILE", Repeated(" D                       walk the dog\r\n", 40));
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static std::string Repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
  }

  // The file an argument names, written the first time a case needs it.
  static void Prepare(const std::string& name) {
    static const std::map<std::string, std::function<std::string()>> kFiles = {
        // Daily lines as short as they come: a week keeps each in eight
        // lists, some thirty times its size in the file.
        {"daily", [] { return Repeated(" D\r\n", 500000); }},
        // A calendar too large to import at the limit, one that imports at
        // a limit twice as high though libical could not read it whole, and
        // one that fits anywhere.
        {"large.ics", [] { return Calendar(40000); }},
        {"middle.ics", [] { return Calendar(60000); }},
        // A zone and an event too large to read at the higher limit.
        {"zoned.ics", [] { return LargeZoneCalendar(); }},
        {"dated.ics", [] { return LargeEventCalendar(); }},
        {"small.ics", [] { return Calendar(80); }},
        {"one.ics", [] { return Calendar(1); }},
    };
    const auto it = kFiles.find(name);
    if (it != kFiles.end() && !fs::exists(dir_ / name)) WriteBytes(dir_ / name, it->second());
  }

  static std::string Calendar(int events) {
    std::string calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
    for (int i = 0; i < events; ++i) {
      calendar += "BEGIN:VEVENT\r\nUID:" + std::to_string(i) +
                  "@test\r\nDTSTART:19930307T140500\r\nSUMMARY:Dentist\r\nEND:VEVENT\r\n";
    }
    return calendar + "END:VCALENDAR\r\n";
  }

  static std::string LargeEventCalendar() {
    std::string event = "BEGIN:VEVENT\r\nUID:d@test\r\nDTSTART:19930307T140500\r\n";
    for (int day = 0; day < 100000; ++day) event += "RDATE:19930308T140500\r\n";
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + event +
           "SUMMARY:Dates\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  }

  static std::string LargeZoneCalendar() {
    std::string zone = "BEGIN:VTIMEZONE\r\nTZID:Big\r\nBEGIN:STANDARD\r\n"
                       "DTSTART:19700101T000000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\n";
    for (int year = 0; year < 100000; ++year) zone += "RDATE:19700101T000000\r\n";
    zone += "END:STANDARD\r\nEND:VTIMEZONE\r\n";
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + zone +
           "BEGIN:VEVENT\r\nUID:z@test\r\nDTSTART;TZID=Big:19930307T140500\r\n"
           "SUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  }

  static Outcome Run(const LimitCase& c) {
    for (const std::string& arg : c.args) Prepare(arg);
    const fs::path out = dir_ / ".out", err = dir_ / ".err";
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(126);
      const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(126);
      for (const auto& [resource, value] :
           {std::pair{RLIMIT_AS, c.addressSpace}, std::pair{RLIMIT_FSIZE, c.fileSize}}) {
        const rlimit limit{value, value};
        if (value != 0 && setrlimit(resource, &limit) != 0) _exit(126);
      }
      std::vector<char*> argv{const_cast<char*>(c.program)};
      for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(c.program, argv.data());
      _exit(127);
    }
    int raw = 0;
    waitpid(pid, &raw, 0);
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    outcome.out = ReadBytes(out);
    outcome.err = ReadBytes(err);
    return outcome;
  }

  static fs::path dir_;
};

fs::path CommandLimitsTest::dir_;

TEST_P(CommandLimitsTest, EndsWithTheFileErrorMessageAndStatus) {
  const LimitCase& c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer reserves far more address space than any limit here.
  if (c.addressSpace != 0) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
#endif
  const Outcome o = Run(c);
  EXPECT_EQ(o.status, c.status) << o.err;
  EXPECT_TRUE(o.err.ends_with(c.err)) << o.err;
  if (c.addressSpace != 0) {
    EXPECT_EQ(o.out, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, CommandLimitsTest,
    ::testing::Values(LimitCase{"DueWeekOutOfMemory",
                                kDue,
                                {"--file", "daily", "03/07/1993", "7"},
                                kMemoryLimit,
                                0,
                                1,
                                "bellnotes-due: cannot read daily: File too large\n"},
                      LimitCase{"DueCalendarOutOfMemory",
                                kDue,
                                {"--calendar", "--file", "daily", "03/1993"},
                                kMemoryLimit,
                                0,
                                1,
                                "bellnotes-due: cannot read daily: File too large\n"},
                      LimitCase{"IcalImportOutOfMemory",
                                kIcal,
                                {"import", "--dry-run", "large.ics"},
                                kMemoryLimit,
                                0,
                                100,
                                "bellnotes-ical: cannot read large.ics: File too large\n"},
                      LimitCase{"IcalImportWithinTwiceTheMemory",
                                kIcal,
                                {"import", "--file", "middle", "middle.ics"},
                                2 * kMemoryLimit,
                                0,
                                0,
                                "60000 imported, 0 already there, 0 skipped\n"},
                      LimitCase{"IcalZoneTooLargeToRead",
                                kIcal,
                                {"import", "--file", "zoned", "zoned.ics"},
                                2 * kMemoryLimit,
                                0,
                                0,
                                "skipped \"Dentist\": an unknown time zone\n"
                                "zoned created with the 18 holiday lines\n"
                                "0 imported, 0 already there, 1 skipped\n"},
                      LimitCase{"IcalEventTooLargeToRead",
                                kIcal,
                                {"import", "--file", "dated", "dated.ics"},
                                2 * kMemoryLimit,
                                0,
                                0,
                                "skipped \"\": it cannot be read\n"
                                "dated created with the 18 holiday lines\n"
                                "0 imported, 0 already there, 1 skipped\n"},
                      LimitCase{"DueReportPastTheFileSize",
                                kDue,
                                {"03/07/1993", "30"},
                                0,
                                kFileSizeLimit,
                                1,
                                "bellnotes-due: cannot write the report: File too large\n"},
                      LimitCase{"DueCalendarPastTheFileSize",
                                kDue,
                                {"--calendar", "03/1993"},
                                0,
                                kFileSizeLimit,
                                1,
                                "bellnotes-due: cannot write the calendar: File too large\n"},
                      LimitCase{"IcalExportPastTheFileSize",
                                kIcal,
                                {"export"},
                                0,
                                kFileSizeLimit,
                                101,
                                "bellnotes-ical: cannot write the calendar: File too large\n"},
                      LimitCase{"IcalDryRunPastTheFileSize",
                                kIcal,
                                {"import", "--dry-run", "small.ics"},
                                0,
                                kFileSizeLimit,
                                101,
                                "bellnotes-ical: cannot write the lines: File too large\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// What streams needs no memory beyond a piece of the file: the day that the
// week above could not keep comes out whole at the same limit.
TEST_F(CommandLimitsTest, OneDayStreamsWithinTheLimitAWeekCannotKeep) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "no address-space limit under AddressSanitizer";
#endif
  const Outcome o =
      Run({"OneDay", kDue, {"--file", "daily", "03/07/1993"}, kMemoryLimit, 0, 0, ""});
  EXPECT_EQ(o.status, 0) << o.err;
  std::size_t entries = 0;
  for (std::size_t at = 0; (at = o.out.find("               > \n", at)) != std::string::npos;
       ++at) {
    ++entries;
  }
  EXPECT_EQ(entries, 500000u);
}

// An append that the disk cuts short (here the file-size limit) is said as
// the command's other refusals are, with the status of the write error;
// OUTFILE is as it was, with nothing left beside it. Several lines go
// through a new file, one line is one write.
TEST_F(CommandLimitsTest, AnAppendPastTheFileSizeSaysSoAndAddsNothing) {
  for (const char* calendar : {"small.ics", "one.ics"}) {
    SCOPED_TRACE(calendar);
    const std::string before = ReadBytes(dir_ / "OUTFILE");
    const Outcome o =
        Run({"ImportPastTheFileSize", kIcal, {"import", calendar}, 0, kFileSizeLimit, 0, ""});
    EXPECT_EQ(o.status, 101);
    EXPECT_EQ(o.err, "bellnotes-ical: cannot append to OUTFILE: File too large\n");
    EXPECT_EQ(ReadBytes(dir_ / "OUTFILE"), before);
    for (const auto& entry : fs::directory_iterator(dir_)) {
      EXPECT_FALSE(entry.path().filename().string().starts_with("OUTFILE."))
          << entry.path().filename();
    }
  }
}

}  // namespace
}  // namespace bn
