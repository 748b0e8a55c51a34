#pragma once
// OUTFILE as one iCalendar VCALENDAR: one VEVENT for each line that falls due
// on some day (ReminderEvent.h says how each class repeats).
//
// A time is a floating local date-time, as times in the file belong to no
// zone; without one the event is a whole day. The UID is made from the
// line's columns and how many identical lines came before it, so a calendar
// that subscribes to the export sees the same event again, not a new one.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace bn {

struct ExportOptions {
  bool withHolidays = false;  // the built-in holiday lines as yearly events
  std::int64_t stamp = 0;     // DTSTAMP, seconds since 1970 (UTC)
};

struct CalendarExport {
  std::string text;          // the VCALENDAR
  std::size_t events = 0;    // VEVENTs in it
  std::size_t neverDue = 0;  // lines left out because no day would list them
};

// `fileBytes` is the whole file, split and read as every reader does.
CalendarExport ExportCalendar(std::string_view fileBytes, const ExportOptions& options);

// The same calendar from the open file `fd`, read twice in pieces (once for
// the lines that occur more than once, once to write), each piece of the
// calendar handed to `out` as it is made: memory stays a few bytes a line,
// whatever the file's size. `text` of the result stays empty; false with
// errno set when a read fails.
bool StreamCalendar(int fd, const ExportOptions& options,
                    const std::function<void(std::string_view)>& out, CalendarExport& result);

// The UID of a line (its 90 columns) on its `occurrence`-th appearance (from 1).
std::string EventUid(std::string_view lineColumns, std::size_t occurrence);

}  // namespace bn
