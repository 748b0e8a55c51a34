// bellnotes-due --calendar over a year, against the list report of the same
// year, both as the command runs them: the file read for the period, the
// text converted to UTF-8, the output to /dev/null.
//
// For 100,000 reminders in the mix of the due report's benchmark, 1993:
//   CalendarYear   12 month grids at 80 and at 132 columns
//   ListYear       the list report of the 365 days
// The summary at the end gives each grid's time over the list's, measured in
// pairs run one after the other, so that a busy machine slows both of a pair
// alike: the median of the pairs' ratios, and their range. The goal is within
// 2.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchFiles.h"
#include "bench/CalendarYear.h"
#include "calendar/CalendarCommand.h"
#include "calendar/CalendarGrid.h"
#include "cli/BufferedWriter.h"
#include "due/DuePeriodScan.h"
#include "platform/screen/Cp437Encoder.h"
#include "report/DueReportWriter.h"

namespace bn {
namespace {


void WriteListYear(int fd) {
  const DuePeriodScan scan = ReadYear();
  BufferedWriter out(fd);
  DueReportWriter writer(out, scan.SlotCount(), &Utf8());
  writer.WriteHeader(kYearStart, AddDaysToDateText(kYearStart, kForm1, kYearDays - 1));
  scan.Run(kYearStart, kYearDays, writer);
  if (!out.Flush()) std::abort();
}

void BM_CalendarYear(benchmark::State& state) {
  const NullSink sink;
  for (auto _ : state) WriteCalendarYear(sink.fd, static_cast<int>(state.range(0)));
}

void BM_ListYear(benchmark::State& state) {
  const NullSink sink;
  for (auto _ : state) WriteListYear(sink.fd);
}

BENCHMARK(BM_ListYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarYear)->Arg(80)->Arg(132)->Unit(benchmark::kMillisecond);

// Each grid against a list run just before it.
void SummarisePairs() {
  constexpr int kWarmUps = 3, kPairs = 21;
  const NullSink sink;
  std::printf("\n%zu reminders, 1993, %d pairs of runs:\n", kReminders, kPairs);
  for (const int width : {80, 132}) {
    std::vector<double> ratios, lists, grids;
    for (int i = 0; i < kWarmUps + kPairs; ++i) {
      const double list = MillisecondsOf([&] { WriteListYear(sink.fd); });
      const double grid = MillisecondsOf([&] { WriteCalendarYear(sink.fd, width); });
      if (i < kWarmUps) continue;
      lists.push_back(list);
      grids.push_back(grid);
      ratios.push_back(grid / list);
    }
    for (std::vector<double>* v : {&ratios, &lists, &grids}) std::sort(v->begin(), v->end());
    std::printf(
        "calendar at %d columns: %.2f x the list (pairs from %.2f to %.2f); medians %.1f ms "
        "against %.1f ms\n",
        width, ratios[kPairs / 2], ratios.front(), ratios.back(), grids[kPairs / 2],
        lists[kPairs / 2]);
  }
}

}  // namespace
}  // namespace bn

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  bn::SummarisePairs();
  std::error_code ignored;
  std::filesystem::remove(bn::Outfile(), ignored);
  benchmark::Shutdown();
  return 0;
}
