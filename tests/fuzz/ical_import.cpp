// The calendar import on any text: it must end (zone rules and series that
// would have libical expand without end are refused), never crash however
// deep or broken the components, and whatever it takes must be lines the
// entry screens could have written: a known class, 90 columns at most, no
// line end inside. A text it calls no calendar takes nothing.

#include <libical/ical.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "icalendar/CalendarImport.h"
#include "store/ReminderEntry.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bn;
  static const bool quiet = [] {
    icalerror_set_errors_are_fatal(0);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ImportOptions options;
  options.approximate = size % 2 == 1;
  const CalendarImport imported = ImportCalendar(text, options);
  if (!imported.error.empty()) FUZZ_CHECK(imported.lines.Empty());
  std::size_t count = 0;
  imported.lines.ForEach([&](std::string_view line) {
    const ReminderEntry entry = ParseReminderLine(line);
    ++count;
    FUZZ_CHECK(line.size() >= kFixedColumns && line.size() <= kLineColumns);
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    FUZZ_CHECK(std::string_view("XOYMKD").find(entry.entryClass) != std::string_view::npos);
    FUZZ_CHECK(entry.entryClass.size() == 1);
    FUZZ_CHECK(JoinReminderEntry(entry) == line);
  });
  FUZZ_CHECK(count == imported.lines.Count());
  return 0;
}
