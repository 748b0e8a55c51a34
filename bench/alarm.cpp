// bellnotes-alarm over large reminder files.
//
// For 1,000 to 1,000,000 reminders in the due report's mix (GeneratedOutfile.h):
//   ScheduleOneDay    the file read for one day through the due engine and
//                     that day's alarms scheduled: what a reading of the file
//                     costs the program, for a day
//   ScheduleWindow    the same for the days the program holds (yesterday,
//                     today, tomorrow), as it reads them after each change
//   OneDayPlainPass   one plain pass over the file: each line read with
//                     getline, parsed and tested for the day, the due ones
//                     kept; the least a day's schedule can cost
//   Waiting           the program itself, started on the file at the first
//                     minute of that day: its resident memory while it waits
//                     for the next alarm, and its peak
//   DueCommandOneDay  bellnotes-due for one day: its peak resident memory
//   AppendToAlarm     the program waiting; a line for this minute appended as
//                     bellnotes appends it; the time until its alarm is out
// Goals: a day's schedule no slower than the plain pass; the program's memory
// while waiting no more than bellnotes-due's peak for one day; an append seen
// and alarmed within a second.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "alarm/AlarmDays.h"
#include "alarm/AlarmSchedule.h"
#include "bench/BenchFiles.h"
#include "bench/GeneratedOutfile.h"
#include "bench/HeapCounter.h"
#include "due/DueMatching.h"
#include "store/ReminderEntry.h"
#include "store/ReminderFile.h"

extern char** environ;

namespace bn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A day of the generated file's range, as the program would hold it.
constexpr const char* kOneDay = "03/07/1993";
constexpr std::int32_t kWindowDays = 3;

class UtcZone final : public TimeZoneRules {
 public:
  std::int64_t OffsetAt(Instant) const override { return 0; }
};

fs::path WorkDirectory() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("bellnotes-alarm-bench-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// The generated file of `count` reminders, alone in a directory of its own
// (the program watches the directory), made in a child so that this process
// never holds it: a program started from here begins with this one's size.
fs::path OutfileOf(std::size_t count) {
  static std::map<std::size_t, fs::path> made;
  auto it = made.find(count);
  if (it != made.end()) return it->second;
  const fs::path dir = WorkDirectory() / std::to_string(count);
  fs::create_directories(dir);
  const fs::path file = dir / kReminderFileName;
  const pid_t pid = fork();
  if (pid == 0) {
    std::ofstream(file, std::ios::binary) << GenerateOutfile(count, static_cast<unsigned>(count));
    _exit(0);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::abort();
  }
  return made[count] = file;
}

void SetCounters(benchmark::State& state) {
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(OutfileOf(state.range(0))));
}

void Schedule(benchmark::State& state, std::int32_t days) {
  const fs::path outfile = OutfileOf(static_cast<std::size_t>(state.range(0)));
  const JulianDay first = DateTextToJulian(kOneDay, kForm1);
  const UtcZone zone;
  std::size_t alarms = 0;
  std::size_t peak = 0;
  for (auto _ : state) {
    heap_counter::Start();
    FileError error;
    const std::optional<std::vector<Alarm>> schedule =
        TryScheduleFile(outfile, first, days, AlarmOptions{}, zone, error);
    if (!schedule) std::abort();
    alarms = schedule->size();
    peak = std::max(peak, heap_counter::Stop());
    benchmark::DoNotOptimize(schedule->data());
  }
  SetCounters(state);
  state.counters["alarms"] = static_cast<double>(alarms);
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
}
void BM_ScheduleOneDay(benchmark::State& state) {
  Schedule(state, 1);
}
void BM_ScheduleWindow(benchmark::State& state) {
  Schedule(state, kWindowDays);
}

void BM_OneDayPlainPass(benchmark::State& state) {
  const fs::path outfile = OutfileOf(static_cast<std::size_t>(state.range(0)));
  const ReportDay day = MakeReportDay(kOneDay, 0);
  for (auto _ : state) {
    std::ifstream in(outfile, std::ios::binary);
    std::vector<ReminderEntry> due;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const ReminderEntry entry = ParseReminderLine(line);
      if (IsDueOn(entry.entryClass, entry.dateKey, day)) {
        due.push_back(entry);
      }
    }
    benchmark::DoNotOptimize(due.data());
  }
  SetCounters(state);
}

// A started program with its output in a file.
struct Started {
  pid_t pid = -1;
  fs::path output;
};

Started Start(const std::vector<std::string>& args, const fs::path& output) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  Started started;
  started.output = output;
  if (posix_spawn(&started.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::abort();
  }
  posix_spawn_file_actions_destroy(&actions);
  return started;
}

std::string ProcText(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Until the program sleeps in its one wait.
void WaitUntilWaiting(pid_t pid) {
  for (int i = 0; i < 6000 && ProcText(pid, "wchan") != "do_epoll_wait"; ++i) {
    std::this_thread::sleep_for(5ms);
  }
}

double StatusKb(pid_t pid, const std::string& field) {
  const std::string status = ProcText(pid, "status");
  const std::size_t at = status.find(field + ":");
  return at == std::string::npos ? 0 : std::atof(status.c_str() + at + field.size() + 1);
}

void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

std::vector<std::string> AlarmArguments(const fs::path& outfile) {
  return {BELLNOTES_ALARM_PATH, "--stdout", "--file", outfile.string()};
}

// The program's clock at the first minute of the day of the one-day
// figures, where its whole day is still ahead and its schedule the largest,
// through libfaketime where it is installed (env(1) puts it in front).
std::vector<std::string> AtStartOfTheDay(std::vector<std::string> args) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/usr/lib", ignored)) {
    const fs::path library = entry.path() / "faketime" / "libfaketime.so.1";
    if (!fs::is_regular_file(library, ignored)) continue;
    args.insert(args.begin(), {"/usr/bin/env", "LD_PRELOAD=" + library.string(),
                               "FAKETIME=@1993-03-07 00:00:30", "TZ=UTC"});
    break;
  }
  return args;
}

void BM_Waiting(benchmark::State& state) {
  const fs::path outfile = OutfileOf(static_cast<std::size_t>(state.range(0)));
  double rssKb = 0, peakKb = 0;
  for (auto _ : state) {
    const Started alarm =
        Start(AtStartOfTheDay(AlarmArguments(outfile)), WorkDirectory() / "waiting.out");
    WaitUntilWaiting(alarm.pid);
    rssKb = StatusKb(alarm.pid, "VmRSS");
    peakKb = StatusKb(alarm.pid, "VmHWM");
    Stop(alarm.pid);
  }
  SetCounters(state);
  state.counters["waiting_rss_bytes"] = rssKb * 1024;
  state.counters["peak_rss_bytes"] = peakKb * 1024;
}

void BM_DueCommandOneDay(benchmark::State& state) {
  const fs::path outfile = OutfileOf(static_cast<std::size_t>(state.range(0)));
  long peakKb = 0;
  for (auto _ : state) {
    const Started due =
        Start({BELLNOTES_DUE_PATH, "--file", outfile.string(), kOneDay, "1"}, "/dev/null");
    int status = 0;
    rusage usage{};
    if (wait4(due.pid, &status, 0, &usage) != due.pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      std::abort();
    }
    peakKb = std::max(peakKb, usage.ru_maxrss);
  }
  SetCounters(state);
  state.counters["peak_rss_bytes"] = static_cast<double>(peakKb) * 1024;
}

// A one-time line for the minute the clock shows, in the program's zone.
std::string LineForThisMinute(int serial) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char key[40], time[24];
  std::snprintf(key, sizeof key, "%02d%02d%04d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900);
  std::snprintf(time, sizeof time, "%02d%02d", local.tm_hour, local.tm_min);
  return std::string("TO") + Padded(key, kDateKeyWidth) + time + "appended " +
         std::to_string(serial);
}

void BM_AppendToAlarm(benchmark::State& state) {
  const fs::path outfile = OutfileOf(static_cast<std::size_t>(state.range(0)));
  const fs::path copy = outfile.parent_path() / "append" / kReminderFileName;
  fs::create_directories(copy.parent_path());
  fs::copy_file(outfile, copy, fs::copy_options::overwrite_existing);
  const Started alarm = Start(AlarmArguments(copy), WorkDirectory() / "append.out");
  WaitUntilWaiting(alarm.pid);
  int serial = 0;
  for (auto _ : state) {
    // Not across a minute's end, where the line would name a past minute.
    while (std::time(nullptr) % 60 > 57) std::this_thread::sleep_for(100ms);
    const std::uintmax_t before = fs::file_size(alarm.output);
    const auto appended = std::chrono::steady_clock::now();
    AppendReminderEntry(copy, ParseReminderLine(LineForThisMinute(++serial)));
    while (fs::file_size(alarm.output) == before) std::this_thread::sleep_for(100us);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - appended).count());
    state.PauseTiming();
    WaitUntilWaiting(alarm.pid);
    state.ResumeTiming();
  }
  Stop(alarm.pid);
  SetCounters(state);
}

// First, while this process is still small: a program started from it
// begins with its resident set.
BENCHMARK(BM_DueCommandOneDay)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Waiting)->Arg(1000)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendToAlarm)
    ->Arg(1000)
    ->Arg(1000000)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScheduleOneDay)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScheduleWindow)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneDayPlainPass)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bn

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(bn::WorkDirectory(), ignored);
  return 0;
}
