// A 100,000-line OUTFILE through the view, delete and print commands: read,
// build the rows, sort, show the window and page to the end and back, or
// print every entry to a printer file. The goal is under 35 ms and under
// 40 MB for the view and the delete list. SortViewRows times the sort alone,
// on the view's 100,000 rows in file order. Heap use is counted by replacing the global
// allocation functions; "peak_heap_MB" is the most held at once during one
// iteration, "max_rss_MB" the process's high-water mark.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "bench/HeapCounter.h"
#include "listing/DeleteEntries.h"
#include "listing/DisplayRows.h"
#include "listing/PrintListing.h"
#include "listing/ReminderLines.h"
#include "listing/ViewEntries.h"
#include "platform/backend/ScriptedTerminal.h"
#include "platform/os/Clock.h"
#include "platform/os/DevicePrinterPort.h"
#include "platform/os/PrinterPort.h"
#include "platform/ui/Console.h"
#include "platform/ui/Context.h"
#include "platform/ui/StringList.h"

namespace bn {
namespace {

constexpr int kLines = 100000;

// A directory of its own for the benchmark's file, removed at exit.
struct BenchDir {
  BenchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "bellnotes-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~BenchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

// Words of everyday reminders up to `length` characters.
std::string Text(unsigned seed, std::size_t length) {
  static const char* const kWords[] = {
      "Call",     "dentist", "meeting", "with",   "Bob",     "pay",     "rent",  "Mum's",
      "birthday", "buy",     "milk",    "car",    "service", "at",      "the",   "office",
      "gym",      "bills",   "project", "review", "Anna",    "library", "return"};
  std::string text;
  while (text.size() < length) {
    seed = seed * 1103515245u + 12345u;
    if (!text.empty()) text += ' ';
    text += kWords[(seed >> 10) % (sizeof kWords / sizeof kWords[0])];
  }
  text.resize(length);
  return text;
}

// A file of every class, in no order, texts of 20 to 65 characters.
std::filesystem::path MakeOutfile() {
  static const BenchDir dir;
  const std::filesystem::path file = dir.path / "OUTFILE";
  if (std::filesystem::exists(file)) return file;
  std::ofstream out(file, std::ios::binary);
  static const char* const kWeekdays[] = {"Sunday   ", "Monday   ", "Tuesday  ", "Wednesday",
                                          "Thursday ", "Friday   ", "Saturday "};
  char line[128];
  unsigned seed = 12345;
  for (int i = 0; i < kLines; ++i) {
    seed = seed * 1103515245u + 12345u;
    const unsigned r = seed >> 8;
    const int month = 1 + r % 12, day = 1 + (r >> 4) % 28, year = 1990 + (r >> 9) % 20;
    const int hour = (r >> 3) % 24, minute = (r >> 7) % 60;
    const std::string text = Text(seed, 20 + (r >> 11) % 46);
    switch (i % 6) {
      case 0:
        std::snprintf(line, sizeof line, "TO%02d%02d%04d           %02d%02d%s", month, day, year,
                      hour, minute, text.c_str());
        break;
      case 1:
        std::snprintf(line, sizeof line, " Y%02d%02d                   %s", month, day,
                      text.c_str());
        break;
      case 2:
        std::snprintf(line, sizeof line, " X%02d%02d%04d-%02d%02d%04d      %s", month, day, year,
                      month, day, year + 1, text.c_str());
        break;
      case 3:
        std::snprintf(line, sizeof line, "TM%02d                 %02d%02d%s", day, hour, minute,
                      text.c_str());
        break;
      case 4:
        std::snprintf(line, sizeof line, "TK%s          %02d%02d%s", kWeekdays[r % 7], hour, minute,
                      text.c_str());
        break;
      default:
        std::snprintf(line, sizeof line, " D                       %s", text.c_str());
        break;
    }
    out << line << "\r\n";
  }
  return file;
}

double MaxRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Runs a whole command as the program does, on the scripted terminal: the
// list opens, goes to the last page and back, and is left with Esc (so the
// delete command rewrites nothing).
template <typename Command>
void RunCommand(const std::filesystem::path& file, std::initializer_list<KeyCode> keys,
                Command command, PrinterPort* printerPort = nullptr) {
  ScriptedTerminal term;
  term.Keys(keys);
  Console console(term);
  FakeClock clock;
  FakePrinterPort fakePrinter;
  PrinterPort& printer = printerPort != nullptr ? *printerPort : fakePrinter;
  Context context{console, clock, printer, file.parent_path(), {}};
  command(context);
}

// The most heap that one pass of `work` holds at a time, in MB.
template <typename Work>
double PeakHeapMb(Work work) {
  heap_counter::Start();
  work();
  return static_cast<double>(heap_counter::Stop()) / (1024.0 * 1024.0);
}

void ViewOnce(const std::filesystem::path& file) {
  RunCommand(file, {key::kCtrlPgDn, key::kPgUp, key::kCtrlPgUp, key::kEsc},
             [](Context& context) { ViewEntries(context, kAllClasses); });
}

void DeleteListOnce(const std::filesystem::path& file) {
  RunCommand(file, {key::Alt('T'), key::kCtrlPgDn, key::kPgUp, key::kCtrlPgUp, key::kEsc},
             [](Context& context) { DeleteEntries(context, kAllClasses); });
}

void BM_ViewList(benchmark::State& state) {
  const std::filesystem::path file = MakeOutfile();
  const double peak = PeakHeapMb([&] { ViewOnce(file); });
  for (auto _ : state) ViewOnce(file);
  state.counters["peak_heap_MB"] = peak;
  state.counters["max_rss_MB"] = MaxRssMb();
}
BENCHMARK(BM_ViewList)->Unit(benchmark::kMillisecond);

void BM_DeleteList(benchmark::State& state) {
  const std::filesystem::path file = MakeOutfile();
  const double peak = PeakHeapMb([&] { DeleteListOnce(file); });
  for (auto _ : state) DeleteListOnce(file);
  state.counters["peak_heap_MB"] = peak;
  state.counters["max_rss_MB"] = MaxRssMb();
}
BENCHMARK(BM_DeleteList)->Unit(benchmark::kMillisecond);

// The printed listing of the same file, all classes, into a printer file:
// the goal is no slower than 1.5 times the view list above.
void BM_PrintListing(benchmark::State& state) {
  const std::filesystem::path file = MakeOutfile();
  const std::filesystem::path printed = file.parent_path() / "LPT1";
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(printed);
    DevicePrinterPort printer(printed, "LPT1");
    state.ResumeTiming();
    RunCommand(
        file, {key::kEnter}, [](Context& context) { PrintListing(context, kAllClasses); },
        &printer);
    state.PauseTiming();
    bytes = std::filesystem::file_size(printed);
    state.ResumeTiming();
  }
  state.counters["printed_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.counters["max_rss_MB"] = MaxRssMb();
}
BENCHMARK(BM_PrintListing)->Unit(benchmark::kMillisecond);

void BM_SortViewRows(benchmark::State& state) {
  const ReminderLines file(MakeOutfile());
  ListRows rows;  // kept end to end, as the view keeps them
  for (const std::string_view line : file.Lines()) rows.Append(DisplayRow(ParseReminderLine(line)));
  for (auto _ : state) benchmark::DoNotOptimize(StringList::SortedOrder(rows.Views()));
}
BENCHMARK(BM_SortViewRows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bn

BENCHMARK_MAIN();
