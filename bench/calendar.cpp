// bellnotes-due --calendar over a year, against the list report of the same
// year, both as the command runs them: the file read for the period, the
// text converted to UTF-8, the output to /dev/null.
//
// For 100,000 reminders in the mix of the due report's benchmark, 1993:
//   CalendarYear   12 month grids at 80 and at 132 columns
//   ListYear       the list report of the 365 days
// The summary at the end gives each grid's time over the list's; the goal is
// within 2.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "bench/GeneratedOutfile.h"
#include "platform/screen/Cp437Encoder.h"
#include "report/BufferedWriter.h"
#include "report/CalendarCommand.h"
#include "report/CalendarGrid.h"
#include "report/DuePeriodScan.h"
#include "report/DueReportWriter.h"

namespace bn {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kReminders = 100000;
constexpr const char* kYearStart = "01/01/1993";
constexpr int kYearDays = 365;

const fs::path& Outfile() {
  static const fs::path file = [] {
    const fs::path f =
        fs::temp_directory_path() / ("bellnotes-calendar-bench-" + std::to_string(getpid()));
    std::ofstream(f, std::ios::binary) << GenerateOutfile(kReminders, kReminders);
    return f;
  }();
  return file;
}

const Cp437Encoder& Utf8() {
  static const Cp437Encoder encoder = Cp437Encoder::ForCharset("UTF-8");
  return encoder;
}

DuePeriodScan ReadYear() {
  FileError error;
  std::optional<DuePeriodScan> scan =
      DuePeriodScan::TryReadForPeriod(Outfile(), kYearStart, kYearDays, error);
  if (!scan) std::abort();
  return std::move(*scan);
}

struct NullSink {
  NullSink() : fd(open("/dev/null", O_WRONLY)) {
    if (fd < 0) std::abort();
  }
  ~NullSink() { close(fd); }
  int fd;
};

void BM_CalendarYear(benchmark::State& state) {
  const NullSink sink;
  CalendarGrid grid;
  grid.width = static_cast<int>(state.range(0));
  grid.encoder = &Utf8();
  for (auto _ : state) {
    const DuePeriodScan scan = ReadYear();
    BufferedWriter out(sink.fd);
    WriteCalendar(scan, 1, 1993, 12, grid, out);
    if (!out.Flush()) std::abort();
  }
}

void BM_ListYear(benchmark::State& state) {
  const NullSink sink;
  for (auto _ : state) {
    const DuePeriodScan scan = ReadYear();
    BufferedWriter out(sink.fd);
    DueReportWriter writer(out, scan.SlotCount(), &Utf8());
    writer.WriteHeader(kYearStart, AddDaysToDateText(kYearStart, kForm1, kYearDays - 1));
    scan.Run(kYearStart, kYearDays, writer);
    if (!out.Flush()) std::abort();
  }
}

BENCHMARK(BM_ListYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarYear)->Arg(80)->Arg(132)->Unit(benchmark::kMillisecond);

// Sets each grid's time beside the list's.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      ms_[run.run_name.str()] = run.GetAdjustedRealTime();
    }
  }
  void Summarise() const {
    const auto list = ms_.find("BM_ListYear");
    if (list == ms_.end()) return;
    std::printf("\n%zu reminders, 1993: list %.1f ms\n", kReminders, list->second);
    for (const auto& [name, ms] : ms_) {
      if (!name.starts_with("BM_CalendarYear/")) continue;
      std::printf("calendar at %s columns: %.1f ms, %.2f x the list\n",
                  name.substr(name.find('/') + 1).c_str(), ms, ms / list->second);
    }
  }

 private:
  std::map<std::string, double> ms_;
};

}  // namespace
}  // namespace bn

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bn::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summarise();
  std::error_code ignored;
  std::filesystem::remove(bn::Outfile(), ignored);
  benchmark::Shutdown();
  return 0;
}
