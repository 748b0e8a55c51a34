// The iCalendar export of a large reminder file, against what bellnotes-due
// spends on one day of the same file: reading the file and finding the day's
// entries, the least any command that reads the file costs.
//
// For 1,000, 10,000 and 100,000 reminders (60 % one-time, 5 % X-days, 15 %
// yearly, 10 % monthly, 5 % weekly, 1 % daily, the rest holidays and lines
// that are never due; half of them with a time):
//   Export     read the file, build the calendar with libical, write it to /dev/null
//   DueOneDay  read the file, index it, report one day to /dev/null
// The summary sets them side by side, with the calendar's size.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "icalendar/CalendarExport.h"
#include "icalendar/ReminderEvent.h"
#include "report/BufferedWriter.h"
#include "report/DuePeriodScan.h"
#include "report/DueReportWriter.h"
#include "store/ReminderFile.h"

namespace bn {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDay = "06/15/2010";

// Lines as the entry screens write them (through the import's own builder),
// plus the holidays and a few lines no day lists.
std::string MakeOutfile(std::size_t count) {
  std::mt19937 random(static_cast<unsigned>(count));
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const JulianDay first = DateToJulian(1, 1, 1990), last = DateToJulian(12, 31, 2030);
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) {
    const int roll = pick(0, 99);
    std::string line;
    if (roll >= 98) {
      line = roll == 98 ? " KMonday  never due" : " Z01011990               never due";
    } else if (roll >= 96) {
      line = DefaultHolidayLines()[static_cast<std::size_t>(pick(0, 17))];
    } else {
      ReminderEvent event;
      event.first = event.last = pick(first, last);
      event.repeat = roll < 65   ? Repeat::kNone
                     : roll < 80 ? Repeat::kYearly
                     : roll < 90 ? Repeat::kMonthly
                     : roll < 95 ? Repeat::kWeekly
                                 : Repeat::kDaily;
      if (roll >= 60 && roll < 65) event.last += pick(1, 59);
      if (pick(0, 1) == 0) event.time = ClockTime{pick(0, 23), pick(0, 59)};
      event.text = "reminder number " + std::to_string(i) + " with some words";
      line = JoinReminderEntry(*EntryOfEvent(event));
    }
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

fs::path OutfileOf(std::size_t count) {
  static std::map<std::size_t, fs::path> made;
  if (const auto it = made.find(count); it != made.end()) return it->second;
  const fs::path file =
      fs::temp_directory_path() /
      ("bellnotes-ical-bench-" + std::to_string(getpid()) + "-" + std::to_string(count));
  std::ofstream(file, std::ios::binary) << MakeOutfile(count);
  return made[count] = file;
}

std::string ReadWhole(const fs::path& file) {
  std::string bytes;
  FileError error;
  if (!TryReadFileBytes(file, bytes, error)) std::abort();
  return bytes;
}

struct NullSink {
  NullSink() : fd(open("/dev/null", O_WRONLY)) {
    if (fd < 0) std::abort();
  }
  ~NullSink() { close(fd); }
  int fd;
};

void BM_Export(benchmark::State& state) {
  const fs::path outfile = OutfileOf(static_cast<std::size_t>(state.range(0)));
  const NullSink sink;
  std::size_t calendarBytes = 0;
  for (auto _ : state) {
    const CalendarExport calendar = ExportCalendar(ReadWhole(outfile), {.stamp = 1700000000});
    BufferedWriter out(sink.fd);
    out.Write(calendar.text);
    if (!out.Flush()) std::abort();
    calendarBytes = calendar.text.size();
  }
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(outfile));
  state.counters["calendar_bytes"] = static_cast<double>(calendarBytes);
}

void BM_DueOneDay(benchmark::State& state) {
  const fs::path outfile = OutfileOf(static_cast<std::size_t>(state.range(0)));
  const NullSink sink;
  for (auto _ : state) {
    const DuePeriodScan scan(ReadWhole(outfile));
    BufferedWriter out(sink.fd);
    DueReportWriter writer(out, scan.SlotCount());
    writer.WriteHeader(kDay, kDay);
    scan.Run(kDay, 1, writer);
    if (!out.Flush()) std::abort();
  }
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(outfile));
}

BENCHMARK(BM_Export)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DueOneDay)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const std::string name = run.run_name.str();
      const auto slash = name.find('/');
      Row& row = rows_[std::stol(name.substr(slash + 1))];
      row.ms[name.substr(3, slash - 3)] = run.GetAdjustedRealTime();
      for (const auto& [key, counter] : run.counters) row.counters[key] = counter.value;
    }
  }
  void Summarise() const {
    std::printf("\nreminders  file_MB  calendar_MB  export_ms  due_one_day_ms  export/due\n");
    for (const auto& [count, row] : rows_) {
      const auto get = [](const std::map<std::string, double>& map, const char* key) {
        const auto it = map.find(key);
        return it == map.end() ? 0.0 : it->second;
      };
      const double exportMs = get(row.ms, "Export"), dueMs = get(row.ms, "DueOneDay");
      std::printf("%9ld  %7.2f  %11.2f  %9.1f  %14.2f  %10.1f\n", count,
                  get(row.counters, "file_bytes") / 1e6, get(row.counters, "calendar_bytes") / 1e6,
                  exportMs, dueMs, dueMs > 0 ? exportMs / dueMs : 0.0);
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
  benchmark::Initialize(&argc, argv);
  bn::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summarise();
  for (const long count : {1000L, 10000L, 100000L}) {
    std::filesystem::remove(
        std::filesystem::temp_directory_path() /
        ("bellnotes-ical-bench-" + std::to_string(getpid()) + "-" + std::to_string(count)));
  }
  benchmark::Shutdown();
  return 0;
}
