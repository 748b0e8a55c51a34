// The iCalendar export of a large reminder file, against what bellnotes-due
// spends on one day of the same file: reading the file and finding the day's
// entries, the least any command that reads the file costs.
//
// For 1,000, 10,000 and 100,000 reminders (60 % one-time, 5 % X-days, 15 %
// yearly, 10 % monthly, 5 % weekly, 1 % daily, the rest holidays and lines
// that are never due; half of them with a time):
//   export       read the file, build the calendar with libical, write it to /dev/null
//   due one day  read the file, index it, report one day to /dev/null
// each timed on its own in every iteration; the counters give both times,
// their ratio, the calendar's size and the process's peak resident set.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "bench/BenchFiles.h"
#include "icalendar/CalendarExport.h"
#include "icalendar/ReminderEvent.h"
#include "cli/BufferedWriter.h"
#include "due/DuePeriodScan.h"
#include "report/DueReportWriter.h"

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

void ExportOnce(const fs::path& outfile, int fd, std::size_t& calendarBytes) {
  const CalendarExport calendar = ExportCalendar(ReadWhole(outfile), {.stamp = 1700000000});
  BufferedWriter out(fd);
  out.Write(calendar.text);
  if (!out.Flush()) std::abort();
  calendarBytes = calendar.text.size();
}

void DueOneDayOnce(const fs::path& outfile, int fd) {
  const DuePeriodScan scan(ReadWhole(outfile));
  BufferedWriter out(fd);
  DueReportWriter writer(out, scan.SlotCount());
  writer.WriteHeader(kDay, kDay);
  scan.Run(kDay, 1, writer);
  if (!out.Flush()) std::abort();
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Both in turn in every iteration, each timed on its own, so that the two
// figures come from the same moments of a shared machine.
void BM_ExportAgainstDueOneDay(benchmark::State& state) {
  const fs::path outfile = OutfileOf(static_cast<std::size_t>(state.range(0)));
  const NullSink sink;
  std::size_t calendarBytes = 0;
  double exportMs = 0, dueMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ExportOnce(outfile, sink.fd, calendarBytes);
    const auto middle = std::chrono::steady_clock::now();
    DueOneDayOnce(outfile, sink.fd);
    const auto end = std::chrono::steady_clock::now();
    exportMs += Milliseconds(middle - start);
    dueMs += Milliseconds(end - middle);
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["file_MB"] = static_cast<double>(fs::file_size(outfile)) / 1e6;
  state.counters["calendar_MB"] = static_cast<double>(calendarBytes) / 1e6;
  state.counters["export_ms"] = exportMs / iterations;
  state.counters["due_one_day_ms"] = dueMs / iterations;
  state.counters["export_per_due_day"] = exportMs / dueMs;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1e3;
}

BENCHMARK(BM_ExportAgainstDueOneDay)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bn

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const long count : {1000L, 10000L, 100000L}) {
    std::filesystem::remove(
        std::filesystem::temp_directory_path() /
        ("bellnotes-ical-bench-" + std::to_string(getpid()) + "-" + std::to_string(count)));
  }
  benchmark::Shutdown();
  return 0;
}
