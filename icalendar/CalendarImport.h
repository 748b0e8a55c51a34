#pragma once
// The events of an iCalendar file that reminders can express, as the lines
// the entry screens would write for them:
//   a single day                                  one-time, with its time
//   several whole days                            X-days
//   FREQ=YEARLY, MONTHLY, WEEKLY (one weekday) or DAILY, interval 1, no
//   COUNT or UNTIL, BY-parts that only restate the start
//                                                 yearly, monthly, weekly, daily
// A time in a zone (TZID or UTC) becomes local time (the TZ of the process);
// a floating time stays as it is. The SUMMARY is turned into CP437 and cut to
// the 65 characters of a reminder text.
//
// Everything else is skipped with its reason: a to-do or another component
// that is no event, an interval, an end, several weekdays, exceptions (RDATE,
// EXDATE, EXRULE, changed occurrences), times over several days, an unknown
// zone.
//
// A text with a NUL byte, with no complete VCALENDAR, with a component left
// open, or with a line longer than 64 KiB is no calendar to read: nothing of
// it is taken.

#include <string>
#include <string_view>
#include <vector>

#include "store/ReminderEntry.h"

namespace bn {

struct SkippedComponent {
  std::string summary;  // as it would be stored: CP437, at most 65 characters
  std::string reason;

  bool operator==(const SkippedComponent&) const = default;
};

struct CalendarImport {
  // Why the text is no iCalendar file; empty when it is one.
  std::string error;
  // In the order of the file.
  std::vector<ReminderEntry> entries;
  // Each thing skipped, in the order of the file.
  std::vector<SkippedComponent> skipped;
};

CalendarImport ImportCalendar(std::string_view text);

}  // namespace bn
