// The due report over large reminder files, for long periods and for the
// single day that a login script asks about.
//
// For 1,000 to 1,000,000 reminders in a realistic mix, over the 999 days from
// 01/01/1993:
//   Engine/NullSink   read for the period, index, walk the days, format,
//                     write to /dev/null
//   Engine/File       the same, written to a file
//   PerDayScan        the scan as it has always run: every day the file read
//                     again, every line parsed and tested; to /dev/null
//   PerDayScanInMemory  the same with the file read and split only once
//   PlainWrite        nothing but writing the report's bytes to a file, in the
//                     same chunk size as the engine's writer
//   PrinterRun        the program's report run to the printer, a file, with
//                     its screen, beeps (silenced) and readiness checks
// and for the one day 03/07/1993:
//   OneDayEngine      what bellnotes-due does for one day (the file streams
//                     by, each line matched and the due ones written), to
//                     /dev/null, with its peak heap
//   OneDayPlainPass   one plain pass over the file: the whole file read at
//                     once, each line parsed, tested for the day and the due
//                     ones written; the least a one-day report can cost
//   OneDayGetlinePass the same with each line read by getline, in little
//                     memory
//   DueCommand        the bellnotes-due program itself, one day and the 999
//                     days, with the peak resident memory of its process
//   DueCommandOneDayDailyLines  one day over a file of nothing but daily
//                     lines, every one of them due: the most a day can keep
// A summary at the end sets them side by side with the peak heap use of the
// engine against the file's size. Goals: at 100,000 reminders, 20 times
// faster than the per-day scan and within twice the plain write; the peak
// heap within 1.5 times the file at 100,000 and 1,000,000; one day at
// 1,000,000 reminders no slower than the whole-file plain pass and the
// program's peak resident set at most 8 MB, whatever the file holds; over
// the 999 days the program's peak memory within 1.5 times the file at
// 1,000,000; the printer run within 1.5 times Engine/File, which is what
// bellnotes-due does.
//
//   bench_due_report --write-outfile COUNT PATH   writes the generated file

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchFiles.h"
#include "bench/GeneratedOutfile.h"
#include "bench/HeapCounter.h"
#include "platform/ui/Terminal.h"
#include "platform/date/DateServices.h"
#include "platform/os/Clock.h"
#include "platform/os/DevicePrinterPort.h"
#include "platform/ui/Console.h"
#include "platform/ui/Context.h"
#include "cli/BufferedWriter.h"
#include "due/DueDayStream.h"
#include "due/DueMatching.h"
#include "due/DuePeriodScan.h"
#include "report/DueReportWriter.h"
#include "report/ReportRun.h"
#include "store/ReminderEntry.h"
#include "store/ReminderFile.h"

extern char** environ;

namespace bn {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStart = "01/01/1993";
constexpr int kDays = 999;

fs::path WorkDirectory() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("bellnotes-bench-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// The file of that name in the work directory, written once by `write`.
// Made in a child process, so that this one never holds a large file: a
// program it starts would count this process's peak memory as its own.
fs::path MadeOnce(const std::string& name, const std::function<void(std::ostream&)>& write) {
  static std::map<std::string, fs::path> made;
  auto it = made.find(name);
  if (it != made.end()) return it->second;
  const fs::path file = WorkDirectory() / name;
  const pid_t pid = fork();
  if (pid == 0) {
    std::ofstream out(file, std::ios::binary);
    write(out);
    _exit(out ? 0 : 1);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::abort();
  }
  return made[name] = file;
}

fs::path OutfileOf(std::size_t count) {
  return MadeOnce("OUTFILE-" + std::to_string(count), [&](std::ostream& out) {
    out << GenerateOutfile(count, static_cast<unsigned>(count));
  });
}

// `count` daily lines with texts of about 30 characters, half with a time.
fs::path DailyOutfileOf(std::size_t count) {
  return MadeOnce("OUTFILE-daily-" + std::to_string(count), [&](std::ostream& out) {
    for (std::size_t i = 0; i < count; ++i) {
      out << (i % 2 ? "TD" : " D") << std::string(kDateKeyWidth, ' ')
          << (i % 2 ? Two(static_cast<int>(i % 24)) + Two(static_cast<int>(i % 60)) : "    ")
          << "take the pills with water " << i % 1000 << "\r\n";
    }
  });
}

// What bellnotes-due does.
void RunEngine(const fs::path& outfile, int fd, const char* start = kStart, int days = kDays) {
  FileError error;
  if (days == 1) {
    BufferedWriter out(fd);
    DueReportWriter writer(out);
    writer.WriteHeader(start, start);
    if (!TryStreamDueDay(outfile, start, writer, error) || !out.Flush()) std::abort();
    return;
  }
  const std::optional<DuePeriodScan> scan =
      DuePeriodScan::TryReadForPeriod(outfile, start, days, error);
  if (!scan) std::abort();
  BufferedWriter out(fd);
  DueReportWriter writer(out, scan->SlotCount());
  writer.WriteHeader(start, AddDaysToDateText(start, kForm1, days - 1));
  scan->Run(start, days, writer);
  if (!out.Flush()) std::abort();
}

constexpr const char* kOneDay = "03/07/1993";

// One plain pass over the file for one day, written as anyone would: the
// whole file read at once, or line by line with getline.
void PlainPass(const fs::path& outfile, int fd, bool wholeFile) {
  const ReportDay day = MakeReportDay(kOneDay, 0);
  BufferedWriter out(fd);
  DueReportWriter writer(out);
  writer.WriteHeader(kOneDay, kOneDay);
  writer.BeginDay(day);
  std::size_t position = 0;
  const auto match = [&](std::string_view line) {
    const ReminderEntry entry = ParseReminderLine(line);
    if (IsDueOn(entry.entryClass, entry.dateKey, day)) {
      writer.Due({entry.entryClass, entry.timeOfDay, entry.text, position});
    }
    ++position;
  };
  if (wholeFile) {
    const std::string bytes = ReadWhole(outfile);
    for (const std::string_view line : SplitLines(bytes)) match(line);
  } else {
    std::ifstream in(outfile, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      match(line);
    }
  }
  if (!out.Flush()) std::abort();
}

// The day scan as the report has always run it.
void PerDayScan(const fs::path& outfile, DueScanOutput& output, bool readEveryDay) {
  std::string once = readEveryDay ? std::string() : ReadWhole(outfile);
  std::vector<std::string_view> lines =
      readEveryDay ? std::vector<std::string_view>() : SplitLines(once);
  for (int offset = 0; offset < kDays; ++offset) {
    std::string bytes;
    if (readEveryDay) {
      bytes = ReadWhole(outfile);
      lines = SplitLines(bytes);
    }
    const ReportDay day = MakeReportDay(kStart, offset);
    output.BeginDay(day);
    bool anyDue = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      output.BeforeLines(i, 1);
      const ReminderEntry entry = ParseReminderLine(lines[i]);
      if (IsDueOn(entry.entryClass, entry.dateKey, day)) {
        output.Due({entry.entryClass, entry.timeOfDay, entry.text, i});
        anyDue = true;
      }
    }
    output.EndDay(day, anyDue);
  }
}

struct Opened {
  explicit Opened(const fs::path& path, bool truncate = true)
      : fd(open(path.c_str(), O_WRONLY | O_CREAT | (truncate ? O_TRUNC : 0), 0644)) {
    if (fd < 0) std::abort();
  }
  ~Opened() { close(fd); }
  int fd;
};

void SetCounters(benchmark::State& state, std::size_t outputBytes = 0) {
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(OutfileOf(state.range(0))));
  if (outputBytes != 0) state.counters["output_bytes"] = static_cast<double>(outputBytes);
}

void BM_EngineNullSink(benchmark::State& state) {
  const fs::path outfile = OutfileOf(static_cast<std::size_t>(state.range(0)));
  const Opened sink("/dev/null", false);
  std::size_t peak = 0;
  for (auto _ : state) {
    heap_counter::Start();
    RunEngine(outfile, sink.fd);
    peak = std::max(peak, heap_counter::Stop());
  }
  SetCounters(state);
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
  state.counters["peak_heap_per_file_byte"] =
      static_cast<double>(peak) / static_cast<double>(fs::file_size(outfile));
}

void BM_EngineFile(benchmark::State& state) {
  const fs::path outfile = OutfileOf(static_cast<std::size_t>(state.range(0)));
  const fs::path report = WorkDirectory() / "report.txt";
  for (auto _ : state) {
    const Opened out(report);
    RunEngine(outfile, out.fd);
  }
  SetCounters(state, fs::file_size(report));
}

void PerDay(benchmark::State& state, bool readEveryDay) {
  const fs::path outfile = OutfileOf(static_cast<std::size_t>(state.range(0)));
  const Opened sink("/dev/null", false);
  for (auto _ : state) {
    BufferedWriter out(sink.fd);
    DueReportWriter writer(out);
    writer.WriteHeader(kStart, AddDaysToDateText(kStart, kForm1, kDays - 1));
    PerDayScan(outfile, writer, readEveryDay);
    if (!out.Flush()) std::abort();
  }
  SetCounters(state);
}

void BM_PerDayScan(benchmark::State& state) {
  PerDay(state, true);
}
void BM_PerDayScanInMemory(benchmark::State& state) {
  PerDay(state, false);
}

void BM_PlainWrite(benchmark::State& state) {
  const fs::path outfile = OutfileOf(static_cast<std::size_t>(state.range(0)));
  const fs::path report = WorkDirectory() / "report.txt";
  {
    const Opened out(report);
    RunEngine(outfile, out.fd);
  }
  const std::string bytes = ReadWhole(report);
  for (auto _ : state) {
    const Opened out(report);
    for (std::size_t at = 0; at < bytes.size(); at += BufferedWriter::kDefaultCapacity) {
      const std::size_t n = std::min(BufferedWriter::kDefaultCapacity, bytes.size() - at);
      if (write(out.fd, bytes.data() + at, n) != static_cast<ssize_t>(n)) std::abort();
    }
  }
  SetCounters(state, bytes.size());
}

// A terminal that shows nothing and sounds nothing: a beep costs its call,
// not its 50 ms. The printer run never waits for a key.
class SilentTerminal final : public Terminal {
 public:
  void Show(const Screen&) override {}
  InputEvent WaitEvent() override { std::abort(); }
  bool EventWaiting() override { return false; }
  void Tone(int, int) override {}
  void Pause(int) override {}
  bool IsColourDisplay() const override { return true; }
};

void BM_PrinterRun(benchmark::State& state) {
  const fs::path outfile = OutfileOf(static_cast<std::size_t>(state.range(0)));
  const fs::path dir = WorkDirectory() / "printer-run";
  fs::create_directories(dir);
  fs::remove(dir / kReminderFileName);
  fs::create_symlink(outfile, dir / kReminderFileName);
  const fs::path printed = dir / "LPT1";
  SilentTerminal terminal;
  Console console(terminal);
  FakeClock clock;
  for (auto _ : state) {
    fs::remove(printed);
    DevicePrinterPort printer(printed, "LPT1");
    Context context{console, clock, printer, dir};
    RunReport(context, {kStart, kDays, ReportDestination::kPrinter});
  }
  SetCounters(state, fs::file_size(printed));
}

void BM_OneDayEngine(benchmark::State& state) {
  const fs::path outfile = OutfileOf(static_cast<std::size_t>(state.range(0)));
  const Opened sink("/dev/null", false);
  std::size_t peak = 0;
  for (auto _ : state) {
    heap_counter::Start();
    RunEngine(outfile, sink.fd, kOneDay, 1);
    peak = std::max(peak, heap_counter::Stop());
  }
  SetCounters(state);
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
}

void OneDayPlain(benchmark::State& state, bool wholeFile) {
  const fs::path outfile = OutfileOf(static_cast<std::size_t>(state.range(0)));
  const Opened sink("/dev/null", false);
  std::size_t peak = 0;
  for (auto _ : state) {
    heap_counter::Start();
    PlainPass(outfile, sink.fd, wholeFile);
    peak = std::max(peak, heap_counter::Stop());
  }
  SetCounters(state);
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
}
void BM_OneDayPlainPass(benchmark::State& state) {
  OneDayPlain(state, true);
}
void BM_OneDayGetlinePass(benchmark::State& state) {
  OneDayPlain(state, false);
}

// The program as a whole, started afresh each time; its peak resident set
// as the kernel counts it (which starts from this process's own, see the
// order of the benchmarks below).
void DueCommand(benchmark::State& state, const char* days, bool dailyLines = false) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const fs::path outfile = dailyLines ? DailyOutfileOf(count) : OutfileOf(count);
  const std::string file = outfile.string();
  const char* argv[] = {BELLNOTES_DUE_PATH, "--file", file.c_str(), kOneDay, days, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  long peakKb = 0;
  for (auto _ : state) {
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
      std::abort();
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::abort();
    }
    peakKb = std::max(peakKb, usage.ru_maxrss);
  }
  posix_spawn_file_actions_destroy(&actions);
  state.counters[dailyLines ? "daily_file_bytes" : "file_bytes"] =
      static_cast<double>(fs::file_size(outfile));
  state.counters["peak_rss_bytes"] = static_cast<double>(peakKb) * 1024;
}
void BM_DueCommandOneDay(benchmark::State& state) {
  DueCommand(state, "1");
}
void BM_DueCommand999Days(benchmark::State& state) {
  DueCommand(state, "999");
}
void BM_DueCommandOneDayDailyLines(benchmark::State& state) {
  DueCommand(state, "1", true);
}

// First, while this process is still small: a program started from it
// begins with its resident set.
BENCHMARK(BM_DueCommandOneDay)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DueCommand999Days)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DueCommandOneDayDailyLines)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineNullSink)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFile)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrinterRun)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneDayEngine)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneDayPlainPass)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneDayGetlinePass)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerDayScanInMemory)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerDayScan)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Collects the runs for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions, the median stands for the run.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const std::string name = run.run_name.str();
      const auto slash = name.find('/');
      Row& row = rows_[std::stol(name.substr(slash + 1))];
      row.ms[name.substr(3, slash - 3)] = run.GetAdjustedRealTime();
      const std::string benchmark = name.substr(3, slash - 3);
      for (const auto& [key, counter] : run.counters) {
        // Engine figures stand under their own names; the others beside
        // their benchmark's name.
        if (benchmark.starts_with("Engine") || key == "file_bytes" || key == "output_bytes") {
          row.counters[key] = counter.value;
        }
        row.counters[benchmark + "." + key] = counter.value;
      }
    }
  }
  void Summarise() const {
    std::printf(
        "\nreminders  file_MB  output_MB  engine_ms  file_ms  plain_ms  perday_ms  "
        "perday_mem_ms  x_perday  x_perday_mem  file/plain  printer_ms  printer/file  peak_MB  "
        "peak/file\n");
    for (const auto& [count, row] : rows_) {
      auto ms = [&](const char* key) {
        auto it = row.ms.find(key);
        return it == row.ms.end() ? 0.0 : it->second;
      };
      auto counter = [&](const char* key) {
        auto it = row.counters.find(key);
        return it == row.counters.end() ? 0.0 : it->second;
      };
      const double engine = ms("EngineNullSink"), file = ms("EngineFile"), plain = ms("PlainWrite"),
                   perDay = ms("PerDayScan"), perDayMem = ms("PerDayScanInMemory"),
                   printer = ms("PrinterRun");
      std::printf(
          "%9ld  %7.2f  %9.1f  %9.1f  %7.1f  %8.1f  %9.0f  %13.0f  %8.0f  %12.0f  %10.2f  "
          "%10.1f  %12.2f  %7.2f  %9.2f\n",
          count, counter("file_bytes") / 1e6, counter("output_bytes") / 1e6, engine, file, plain,
          perDay, perDayMem, perDay / engine, perDayMem / engine, file / plain, printer,
          printer / file, counter("peak_heap_bytes") / 1e6, counter("peak_heap_per_file_byte"));
    }
    std::printf(
        "\none day:\nreminders  file_MB  engine_ms  plain_ms  getline_ms  engine/plain  "
        "peak_heap_MB  plain_heap_MB  getline_heap_MB  command_ms  command_rss_MB  "
        "command_999_ms  command_999_rss_MB  rss_999/file  daily_file_MB  daily_ms  "
        "daily_rss_MB\n");
    for (const auto& [count, row] : rows_) {
      auto ms = [&](const char* key) {
        auto it = row.ms.find(key);
        return it == row.ms.end() ? 0.0 : it->second;
      };
      auto counter = [&](const std::string& key) {
        auto it = row.counters.find(key);
        return it == row.counters.end() ? 0.0 : it->second;
      };
      const double engine = ms("OneDayEngine"), plain = ms("OneDayPlainPass");
      if (engine == 0.0) continue;
      const double rss999 = counter("DueCommand999Days.peak_rss_bytes");
      std::printf(
          "%9ld  %7.2f  %9.1f  %8.1f  %10.1f  %12.2f  %12.2f  %13.2f  %15.2f  %10.1f  %14.1f  "
          "%14.1f  %18.1f  %12.2f  %13.2f  %8.1f  %12.1f\n",
          count, counter("file_bytes") / 1e6, engine, plain, ms("OneDayGetlinePass"),
          engine / plain, counter("OneDayEngine.peak_heap_bytes") / 1e6,
          counter("OneDayPlainPass.peak_heap_bytes") / 1e6,
          counter("OneDayGetlinePass.peak_heap_bytes") / 1e6, ms("DueCommandOneDay"),
          counter("DueCommandOneDay.peak_rss_bytes") / 1e6, ms("DueCommand999Days"), rss999 / 1e6,
          rss999 / counter("file_bytes"),
          counter("DueCommandOneDayDailyLines.daily_file_bytes") / 1e6,
          ms("DueCommandOneDayDailyLines"),
          counter("DueCommandOneDayDailyLines.peak_rss_bytes") / 1e6);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("process peak resident set (all benchmarks): %.1f MB\n", usage.ru_maxrss / 1e3);
  }

 private:
  struct Row {
    std::map<std::string, double> ms;
    std::map<std::string, double> counters;
  };
  std::map<long, Row> rows_;
};

}  // namespace
}  // namespace bn

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--write-outfile") == 0) {
    const std::size_t count = std::stoul(argv[2]);
    std::ofstream(argv[3], std::ios::binary)
        << bn::GenerateOutfile(count, static_cast<unsigned>(count));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  bn::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summarise();
  std::filesystem::remove_all(bn::WorkDirectory());
  benchmark::Shutdown();
  return 0;
}
