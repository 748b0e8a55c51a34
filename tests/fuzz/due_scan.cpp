// The line reader and the due engine against the plain line-by-line scan.
// Input: two bytes choose the first day (days after 01/01/1900), one the
// number of days (1-64); the rest is OUTFILE's bytes. Whatever the file
// holds, the engine must tell its output exactly what the scan tells, both
// from the bytes and from the file read for the period, and the fixed-column
// read must give back columns 1 to 90 of every line.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/date/DateServices.h"
#include "due/DuePeriodScan.h"
#include "store/ReminderEntry.h"
#include "store/ReminderFile.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/due/DueTestSupport.h"

namespace {

constexpr std::size_t kHeader = 3;
constexpr int kMaxDays = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bn;
  if (size < kHeader) return 0;
  const int startOffset = data[0] | data[1] << 8;
  const int dayCount = 1 + data[2] % kMaxDays;
  const std::string bytes(reinterpret_cast<const char*>(data) + kHeader, size - kHeader);
  const std::string start = JulianToDateText(DateToJulian(1, 1, 1900) + startOffset);

  for (const std::string_view line : SplitLines(bytes)) {
    FUZZ_CHECK(line.find('\n') == std::string_view::npos);
    FUZZ_CHECK(JoinReminderEntry(ParseReminderLine(line)) == line.substr(0, kLineColumns));
  }

  duetest::RecordingOutput expected;
  duetest::ReferenceScan(bytes, start, dayCount, expected);
  const DuePeriodScan scan(bytes);
  duetest::RecordingOutput got;
  scan.Run(start, dayCount, got);
  FUZZ_CHECK(scan.LineCount() == SplitLines(bytes).size());
  FUZZ_CHECK(got.log() == expected.log());

  // Read from the file in pieces, keeping only what the period needs.
  static fuzz::MemoryFile file;
  FileError error;
  const std::optional<DuePeriodScan> read = DuePeriodScan::TryReadForPeriod(
      file.Hold(data + kHeader, size - kHeader), start, dayCount, error);
  FUZZ_CHECK(read.has_value());
  duetest::RecordingOutput gotFromFile;
  read->Run(start, dayCount, gotFromFile);
  FUZZ_CHECK(gotFromFile.log() == expected.log());
  return 0;
}
