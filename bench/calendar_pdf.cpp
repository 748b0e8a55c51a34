// bellnotes-due --calendar --pdf over a year, against the text grid of the
// same year, both as the command runs them: the file read for the period,
// the text converted to UTF-8, the output to /dev/null.
//
// For 100,000 reminders in the mix of the due report's benchmark, 1993:
//   PdfYear    12 month pages in one PDF, on A4
//   PdfYearFreshFonts  the same with the fonts found and loaded afresh, as
//              in a new process
//   GridYear   the 12 month grids at 80 columns
// The summary at the end gives the PDF's time over the grid's, measured in
// pairs run one after the other, so that a busy machine slows both of a pair
// alike (the median of the pairs' ratios and their range), and the PDF's
// size. The goals: within 3 times the grid, and under a second.

#include <benchmark/benchmark.h>
#include <sys/stat.h>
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
#include "calendar/GraphicOutput.h"
#include "cli/BufferedWriter.h"
#include "due/DuePeriodScan.h"
#include "platform/screen/Cp437Encoder.h"

namespace bn {
namespace {

namespace fs = std::filesystem;

constexpr int kGridWidth = 80;

void WritePdfYear(const std::string& file) {
  const DuePeriodScan scan = ReadYear();
  const GraphicCalendarRun run{&scan, 1, 1993, 12, false, std::nullopt, "OUTFILE"};
  if (WriteGraphicCalendar(run, {GraphicFormat::kPdf, file, Paper::kA4}) != 0) std::abort();
}

void BM_GridYear(benchmark::State& state) {
  const NullSink sink;
  for (auto _ : state) WriteCalendarYear(sink.fd, kGridWidth);
}

void BM_PdfYear(benchmark::State& state) {
  for (auto _ : state) WritePdfYear("/dev/null");
}

// As a fresh process finds it: the fonts looked up and loaded again.
void BM_PdfYearFreshFonts(benchmark::State& state) {
  for (auto _ : state) {
    ReleaseGraphicFonts();
    WritePdfYear("/dev/null");
  }
}

BENCHMARK(BM_GridYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfYearFreshFonts)->Unit(benchmark::kMillisecond);

// Each PDF against a grid run just before it, and the size of one PDF as a
// file.
void SummarisePairs() {
  constexpr int kWarmUps = 2, kPairs = 11;
  const NullSink sink;
  std::vector<double> ratios, grids, pdfs;
  for (int i = 0; i < kWarmUps + kPairs; ++i) {
    const double grid = MillisecondsOf([&] { WriteCalendarYear(sink.fd, kGridWidth); });
    const double pdf = MillisecondsOf([&] { WritePdfYear("/dev/null"); });
    if (i < kWarmUps) continue;
    grids.push_back(grid);
    pdfs.push_back(pdf);
    ratios.push_back(pdf / grid);
  }
  for (std::vector<double>* v : {&ratios, &grids, &pdfs}) std::sort(v->begin(), v->end());
  const fs::path pdf = Outfile().string() + ".pdf";
  WritePdfYear(pdf.string());
  std::error_code ec;
  const auto bytes = fs::file_size(pdf, ec);
  fs::remove(pdf, ec);
  std::printf(
      "\n%zu reminders, 1993, %d pairs of runs:\n"
      "12-month PDF: %.2f x the text grid at %d columns (pairs from %.2f to %.2f); medians %.1f "
      "ms against %.1f ms; the PDF is %.0f KiB\n",
      kReminders, kPairs, ratios[kPairs / 2], kGridWidth, ratios.front(), ratios.back(),
      pdfs[kPairs / 2], grids[kPairs / 2], static_cast<double>(bytes) / 1024);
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
