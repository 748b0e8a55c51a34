#pragma once
// A reminder as a calendar sees it: the day it starts, how it repeats, its
// time and text. The two directions between it and a line of OUTFILE live
// here, so that export and import cannot drift apart.
//
// A repeating reminder starts on its first day from 01/01/1980 on (the
// earliest day the program's date fields give): a yearly one on its month
// and day in 1980, a monthly one in the first month from January 1980 that
// has its day, a weekly one on the first such weekday, a daily one on
// 01/01/1980.

#include <optional>
#include <string>

#include "platform/date/DateServices.h"
#include "store/ReminderEntry.h"

namespace bn {

enum class Repeat { kNone, kYearly, kMonthly, kWeekly, kDaily };

struct ClockTime {
  int hour = 0;  // 0-23
  int minute = 0;

  bool operator==(const ClockTime&) const = default;
};

struct ReminderEvent {
  Repeat repeat = Repeat::kNone;
  JulianDay first = 0;  // the first day it falls on
  JulianDay last = 0;   // with kNone, its last day: first for one day, later for a span
  std::optional<ClockTime> time;
  std::string text;  // CP437, as in the file

  bool operator==(const ReminderEvent&) const = default;
};

// The earliest and latest day a calendar date can name with a four-digit year.
JulianDay FirstCalendarDay();
JulianDay LastCalendarDay();

// The event of a line that is due on some day, judged by the report's own
// rules (IsDueOn); nothing for a line that is never due: an unknown class, a
// reversed span, a key no day matches (an unpadded weekday, 02/30, a month
// 13). Holiday lines are yearly events, or nothing without `withHolidays`.
// A time goes with the event only when it is a real HHMM; X-days never have
// one, as the report never shows one.
std::optional<ReminderEvent> EventOfEntry(const ReminderEntry& entry, bool withHolidays);

// The line the entry screens would write for the event (MakeEntry); nothing
// when they would refuse it (a daily reminder without text). A one-day event
// is one-time, a longer one X-days (without its time).
std::optional<ReminderEntry> EntryOfEvent(ReminderEvent event);

}  // namespace bn
