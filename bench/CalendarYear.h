#pragma once
// The year the calendar benchmarks draw, 1993, over the due report's
// generated OUTFILE of 100,000 reminders, read for the period as the command
// reads it; the text grid of that year; and the clock of one run.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "bench/GeneratedOutfile.h"
#include "calendar/CalendarCommand.h"
#include "calendar/CalendarGrid.h"
#include "cli/BufferedWriter.h"
#include "due/DuePeriodScan.h"
#include "platform/screen/Cp437Encoder.h"

namespace bn {

inline constexpr std::size_t kReminders = 100000;
inline constexpr const char* kYearStart = "01/01/1993";
inline constexpr int kYearDays = 365;

// Written on first use, in the temporary folder; the benchmark removes it.
inline const std::filesystem::path& Outfile() {
  static const std::filesystem::path file = [] {
    const std::filesystem::path f = std::filesystem::temp_directory_path() /
                                    ("bellnotes-calendar-bench-" + std::to_string(getpid()));
    std::ofstream(f, std::ios::binary) << GenerateOutfile(kReminders, kReminders);
    return f;
  }();
  return file;
}

inline const Cp437Encoder& Utf8() {
  static const Cp437Encoder encoder = Cp437Encoder::ForCharset("UTF-8");
  return encoder;
}

inline DuePeriodScan ReadYear() {
  FileError error;
  std::optional<DuePeriodScan> scan =
      DuePeriodScan::TryReadForPeriod(Outfile(), kYearStart, kYearDays, error);
  if (!scan) std::abort();
  return std::move(*scan);
}

// The 12 month grids of the year, `width` columns wide, into `fd`.
inline void WriteCalendarYear(int fd, int width) {
  CalendarGrid grid;
  grid.width = width;
  grid.encoder = &Utf8();
  const DuePeriodScan scan = ReadYear();
  BufferedWriter out(fd);
  WriteCalendar(scan, 1, 1993, 12, grid, out);
  if (!out.Flush()) std::abort();
}

inline double MillisecondsOf(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace bn
