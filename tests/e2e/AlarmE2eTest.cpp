// bellnotes-alarm on a real session bus: a session of its own
// (dbus-run-session) with a notification service that records each Notify
// call, and the program started under libfaketime a few seconds before a
// reminder's time, so that each case takes a few seconds.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "store/ReminderFile.h"
#include "tests/e2e/Faketime.h"

namespace bn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Paths to run must hold from any directory, since Start changes to the test's directory before
// execvp. The first two contain a slash and are taken as they stand; kSessionRunner has none and
// is looked up in PATH.
constexpr const char* kAlarm = BELLNOTES_BINARY_DIR "/alarm/bellnotes-alarm";
constexpr const char* kRecorder = BELLNOTES_BINARY_DIR "/tests/notify_recorder";
constexpr const char* kSessionRunner = "dbus-run-session";
// Three seconds before 2:05 p.m. on a Sunday.
constexpr const char* kStart = "2026-12-20 14:04:57";
// The alarm is due 3 s after the start; a slow start (a sanitizer's, a busy
// machine) must not fail the test, nor a second notice go unseen.
constexpr auto kUntilTheAlarm = 15s;
constexpr auto kForAnyRepeat = 1500ms;
constexpr auto kStep = 50ms;

// A file that does not exist reads as empty, so the tests can poll for output that has not been
// created yet.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An unfinished last line counts as a line, so a caller that waits for a number of lines reads the
// file again before comparing.
std::vector<std::string> ReadLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::istringstream in(ReadBytes(file));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Polls every kStep, testing `done` before the limit, so it runs at least once. It is not called
// again after giving true, which matters when it has an effect, such as reaping a child. The clock
// is the real one: libfaketime is loaded into the alarm program only.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(kStep);
  }
  return true;
}

// Starts `argv` in `dir` with `environment` added, standard output and
// error to the given files.
pid_t Start(const std::vector<std::string>& argv, const fs::path& dir,
            const std::vector<std::string>& environment, const fs::path& out, const fs::path& err) {
  // The parent leaves here at once. What follows runs in the child, which ends in execvp or _exit
  // and so never returns into the test code.
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(dir.c_str()) != 0) _exit(126);
  // Truncating lets a test start the program repeatedly with the same file names and read only the
  // latest run's output.
  const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(126);
  for (const std::string& variable : environment) {
    // The first `=` splits, so `DBUS_SESSION_BUS_ADDRESS=unix:path=/x` sets the value
    // `unix:path=/x`. An entry without `=` removes that variable from what the child inherits.
    const std::size_t equals = variable.find('=');
    if (equals == std::string::npos) {
      unsetenv(variable.c_str());
    } else {
      setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
    }
  }
  // The pointers borrow from `argv`, which stays alive until the new program replaces this one.
  // execvp needs the closing null pointer to find the end.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  // Reached only when execvp fails. 127 means the program could not be run, 126 that its directory
  // or output files could not be set up.
  _exit(127);
}

// Gives the exit status, or 128 plus the signal number when a signal ended the process. A program
// that does not handle SIGTERM gives 143, so a test expecting 0 also checks that it shuts down by
// itself. The wait has no limit.
int StopAndWait(pid_t pid, int signal = SIGTERM) {
  kill(pid, signal);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Gives each test a directory of its own, holding OUTFILE, the recorder's files and the programs'
// output. A test that needs the bus calls StartSession first, because StartAlarm must pass its
// address on. A pid of 0 means there is nothing to stop.
class AlarmE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = testing::FaketimeLibrary();
    // Skipping leaves out the test body but not TearDown, which then finds all pids 0 and an empty
    // `dir_`.
    if (!library_) GTEST_SKIP() << "libfaketime is not installed";
    dir_ = fs::temp_directory_path() /
           ("bellnotes-alarm-test-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier run with the same pid may have left its directory behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    testing::RemoveFaketimeLeftovers();
  }
  void TearDown() override {
    // Still set only when a test ended before stopping the program. The check matters: kill with
    // pid 0 would signal the test's own process group.
    if (alarm_ > 0) StopAndWait(alarm_, SIGKILL);
    EndSession();
    testing::RemoveFaketimeLeftovers();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    fs::remove_all(dir_, ignored);
  }

  void WriteOutfile(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the test goes on.
    std::ofstream(dir_ / "OUTFILE", std::ios::binary) << bytes;
  }

  // A session bus with the recording service on it; its address.
  std::string StartSession() {
    // The pid returned is the session runner's. The recorder is its child, so its pid has to come
    // from the ready file.
    session_ = Start(
        {kSessionRunner, "--", kRecorder, (dir_ / "record").string(), (dir_ / "ready").string()},
        dir_, {}, dir_ / "session.out", dir_ / "session.err");
    const fs::path ready = dir_ / "ready";
    EXPECT_TRUE(WaitFor([&] { return fs::exists(ready); }, 10s)) << ReadBytes(dir_ / "session.err");
    const std::vector<std::string> lines = ReadLines(ready);
    // The ready file holds the recorder's pid, then the bus address. Callers assert that the
    // address is not empty.
    if (lines.size() < 2) return {};
    recorder_ = std::stoi(lines[0]);
    return lines[1];
  }

  void EndSession() {
    // dbus-run-session ends when the program it runs ends, so stopping the recorder brings the
    // session down. Only the runner is a child of this process and can be waited for.
    if (recorder_ > 0) kill(recorder_, SIGTERM);
    if (session_ > 0) {
      int status = 0;
      waitpid(session_, &status, 0);
    }
    recorder_ = session_ = 0;
  }

  void StartAlarm(const std::vector<std::string>& args, std::vector<std::string> environment) {
    std::vector<std::string> argv = {kAlarm};
    argv.insert(argv.end(), args.begin(), args.end());
    environment.push_back("LD_PRELOAD=" + library_->string());
    // With `@` the faked clock starts at kStart and runs on; without it, time would stand still
    // and 14:05 would never come.
    environment.push_back(std::string("FAKETIME=@") + kStart);
    // Fixes the zone, so that 1405 in OUTFILE and the faked 14:04:57 are three seconds apart on
    // every machine.
    environment.push_back("TZ=UTC");
    // libfaketime comes ahead of a sanitizer's runtime, which would refuse
    // that; the sanitizer still works behind it.
    const char* given = std::getenv("ASAN_OPTIONS");
    // Keeps options already given: `a=1` becomes `a=1:verify_asan_link_order=0`. When unset or
    // empty, no colon is put in front.
    environment.push_back(std::string("ASAN_OPTIONS=") + (given != nullptr ? given : "") +
                          (given != nullptr && *given != '\0' ? ":" : "") +
                          "verify_asan_link_order=0");
    alarm_ = Start(argv, dir_, environment, dir_ / "alarm.out", dir_ / "alarm.err");
  }

  // Ends the program as a service manager does; its exit status.
  int StopAlarm() {
    const int status = StopAndWait(alarm_);
    alarm_ = 0;
    return status;
  }

  // One line per Notify call, with application name, title and body separated by tabs.
  std::vector<std::string> Recorded() { return ReadLines(dir_ / "record"); }

  std::optional<fs::path> library_;
  fs::path dir_;
  pid_t session_ = 0, recorder_ = 0, alarm_ = 0;
};

TEST_F(AlarmE2eTest, OneNotificationAtTheReminderTime) {
  // The 1406 line must stay silent: the test ends seconds after 14:05:00, well before that minute.
  // The byte 0x81 must arrive as the two UTF-8 bytes of ü.
  WriteOutfile({
      "TO12202026           1405Zahnarzt M\x81ller",
      "TD                   1406Not yet",
      " X12012026-12242026      Shop",
  });
  const std::string address = StartSession();
  ASSERT_FALSE(address.empty());
  StartAlarm({}, {"DBUS_SESSION_BUS_ADDRESS=" + address});
  ASSERT_TRUE(WaitFor([&] { return Recorded().size() >= 2; }, kUntilTheAlarm));
  std::this_thread::sleep_for(kForAnyRepeat);
  EXPECT_EQ(StopAlarm(), 0);
  // The day's summary at once (the start of the day is past), then the
  // reminder at its minute, each once; the body in UTF-8.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{
                            "bellnotes-alarm\tBELLNOTES Sunday December 20, 2026\tShop",
                            "bellnotes-alarm\tBELLNOTES 2:05 p.m.\tZahnarzt M\xc3\xbcller",
                        }));
  EXPECT_EQ(ReadBytes(dir_ / "alarm.out"), "");
}

TEST_F(AlarmE2eTest, AnAppendedLineAlarmsAndADeletedOneDoesNot) {
  WriteOutfile({"TD                   1405To be deleted"});
  const std::string address = StartSession();
  ASSERT_FALSE(address.empty());
  StartAlarm({}, {"DBUS_SESSION_BUS_ADDRESS=" + address});
  // Gives the program time to read the line before it is deleted, while leaving about two seconds
  // for both edits to be noticed before 14:05.
  std::this_thread::sleep_for(1s);
  const fs::path file = dir_ / "OUTFILE";
  RewriteReminderFile(file,
                      [](const std::vector<std::string>&) { return std::vector<std::string>{}; });
  AppendReminderEntry(file, ParseReminderLine("TO12202026           1405Appended"));
  // The deleted line would go out at the same instant as the appended one.
  ASSERT_TRUE(WaitFor([&] { return !Recorded().empty(); }, kUntilTheAlarm));
  std::this_thread::sleep_for(kForAnyRepeat);
  EXPECT_EQ(StopAlarm(), 0);
  EXPECT_EQ(Recorded(),
            (std::vector<std::string>{"bellnotes-alarm\tBELLNOTES 2:05 p.m.\tAppended"}));
}

TEST_F(AlarmE2eTest, ExecGetsTimeAndTextAsArgumentsAndAFailureStopsNothing) {
  // A text that a shell would run, were it ever spliced into a command.
  const std::string text = "Pay $(touch spliced) \"now\"; `touch spliced`";
  WriteOutfile({"TO12202026           1405" + text, "TD                   1405Second"});
  const fs::path script = dir_ / "record-args";
  // Records the arguments and the environment variables side by side, to show that both carry the
  // same text. Exiting with 3 makes every run count as failed.
  std::ofstream(script) << "#!/bin/sh\n"
                           "printf '%s|%s|%s|%s\\n' \"$1\" \"$2\" \"$BELLNOTES_TIME\" "
                           "\"$BELLNOTES_TEXT\" >> args\n"
                           "exit 3\n";
  fs::permissions(script, fs::perms::owner_all);
  StartAlarm({"--stdout", "--exec", script.string()}, {});
  ASSERT_TRUE(WaitFor([&] { return ReadLines(dir_ / "args").size() >= 2; }, kUntilTheAlarm));
  ASSERT_TRUE(WaitFor(
      [&] {
        const std::string err = ReadBytes(dir_ / "alarm.err");
        // True once the message is there twice: with one occurrence both searches give the same
        // position, and with none both give npos.
        return err.find("status 3") != err.rfind("status 3");
      },
      2s))
      << ReadBytes(dir_ / "alarm.err");
  EXPECT_EQ(StopAlarm(), 0);
  // The two programs run side by side, so their lines may come either way.
  std::vector<std::string> args = ReadLines(dir_ / "args");
  std::sort(args.begin(), args.end());
  EXPECT_EQ(args, (std::vector<std::string>{
                      "2:05 p.m.|" + text + "|2:05 p.m.|" + text,
                      "2:05 p.m.|Second|2:05 p.m.|Second",
                  }));
  // The file would exist had a shell run either `touch` in the text.
  EXPECT_FALSE(fs::exists(dir_ / "spliced"));
  EXPECT_EQ(ReadBytes(dir_ / "alarm.out"),
            "BELLNOTES 2:05 p.m.: " + text + "\nBELLNOTES 2:05 p.m.: Second\n");
  EXPECT_EQ(ReadBytes(dir_ / "alarm.err"), "bellnotes-alarm: " + script.string() +
                                               " failed with exit status 3\n"
                                               "bellnotes-alarm: " +
                                               script.string() + " failed with exit status 3\n");
}

TEST_F(AlarmE2eTest, WithoutABusOneLineOnStandardOutput) {
  WriteOutfile({"TO12202026           1405Dentist"});
  // Nothing listens at this address, and without XDG_RUNTIME_DIR the usual bus socket cannot be
  // found in its place.
  StartAlarm(
      {}, {"DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir_ / "no-bus").string(), "XDG_RUNTIME_DIR"});
  ASSERT_TRUE(WaitFor([&] { return !ReadBytes(dir_ / "alarm.out").empty(); }, kUntilTheAlarm));
  EXPECT_EQ(StopAlarm(), 0);
  EXPECT_EQ(ReadBytes(dir_ / "alarm.out"), "BELLNOTES 2:05 p.m.: Dentist\n");
  EXPECT_NE(ReadBytes(dir_ / "alarm.err").find("no session bus"), std::string::npos);
}

TEST_F(AlarmE2eTest, AMissingFileIsWaitedForAndSighupReadsAgain) {
  StartAlarm({"--stdout"}, {});
  // The first error output shows that the program has already missed the file, so writing it now
  // tests its appearance.
  ASSERT_TRUE(WaitFor([&] { return !ReadBytes(dir_ / "alarm.err").empty(); }, 5s));
  WriteOutfile({"TO12202026           1405Came later"});
  ASSERT_TRUE(WaitFor([&] { return !ReadBytes(dir_ / "alarm.out").empty(); }, kUntilTheAlarm));
  EXPECT_EQ(ReadBytes(dir_ / "alarm.out"), "BELLNOTES 2:05 p.m.: Came later\n");
  EXPECT_EQ(ReadBytes(dir_ / "alarm.err"), "bellnotes-alarm: waiting for OUTFILE to appear\n");
  // Unhandled, SIGHUP would end the program and StopAlarm would give 129. The unchanged output
  // afterwards shows that reading again does not repeat a reminder already given.
  kill(alarm_, SIGHUP);
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(StopAlarm(), 0);
  EXPECT_EQ(ReadBytes(dir_ / "alarm.out"), "BELLNOTES 2:05 p.m.: Came later\n");
}

TEST_F(AlarmE2eTest, RefusesWhatItCannotUse) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errorStart;
  };
  // Opening a FIFO to read normally blocks until a writer comes, so a program that tried it would
  // run into the time limit below.
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  const std::string usage = "Usage: bellnotes-alarm";
  const std::vector<Case> cases = {
      {{"--before", "10"}, 2, "bellnotes-alarm: bad --before \"10\""},
      {{"--before=1d,,2h"}, 2, "bellnotes-alarm: bad --before"},
      {{"--day-start", "25:00"}, 2, "bellnotes-alarm: bad --day-start \"25:00\""},
      {{"--day-start"}, 2, "bellnotes-alarm: option --day-start needs a time"},
      {{"--late", "soon"}, 2, "bellnotes-alarm: bad --late"},
      {{"--bell"}, 2, "bellnotes-alarm: unknown option \"--bell\""},
      {{"OUTFILE"}, 2, "bellnotes-alarm: unexpected argument \"OUTFILE\""},
      {{"--file", "missing-directory/OUTFILE"},
       1,
       "bellnotes-alarm: cannot watch missing-directory"},
      {{"--file", "fifo"}, 1, "bellnotes-alarm: refusing fifo: not a regular file"},
      {{"--file", "/dev/null"}, 1, "bellnotes-alarm: refusing /dev/null: not a regular file"},
  };
  for (const Case& c : cases) {
    StartAlarm(c.args, {});
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the program runs and its pid once it has ended, which
    // also reaps it.
    const bool ended = WaitFor([&] { return waitpid(alarm_, &status, WNOHANG) == alarm_; }, 5s);
    if (!ended) StopAndWait(alarm_, SIGKILL);
    // Cleared before the assertion, so that TearDown does not signal a pid that is already reaped
    // and may belong to another process.
    alarm_ = 0;
    ASSERT_TRUE(ended) << c.args[0];
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.args[0];
    const std::string err = ReadBytes(dir_ / "alarm.err");
    EXPECT_EQ(err.substr(0, c.errorStart.size()), c.errorStart) << err;
    // Usage is printed exactly when the command line is wrong (status 2), not when the file cannot
    // be used (status 1).
    EXPECT_EQ(err.find(usage) != std::string::npos, c.status == 2) << err;
  }
  EXPECT_FALSE(fs::exists(dir_ / "OUTFILE"));
}

}  // namespace
}  // namespace bn
