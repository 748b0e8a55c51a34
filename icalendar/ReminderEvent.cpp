/*
 * Turns stored reminder lines into calendar events and events back into lines. Going out, the
 * class letter selects a candidate day, which counts only if the report's own due check accepts
 * it; X spans are clipped to the calendar's range instead. Coming back, the input fields are
 * filled from the event's first day, and the repeat picks the class that MakeEntry builds. Class P
 * comes back as Y, because both become a yearly repeat.
 */
#include "icalendar/ReminderEvent.h"

#include <algorithm>
#include <string_view>

#include "due/DueMatching.h"
#include "due/ReportDay.h"
#include "entry/EntryChecks.h"

namespace bn {
namespace {

constexpr int kFirstRepeatYear = 1980;
constexpr int kLastYear = 9999;

// The value of `count` digits at `pos`, or -1 when any is no digit.
int Digits(std::string_view text, std::size_t pos, std::size_t count) {
  // Checked before substr, which throws when pos lies past the end of a short key.
  if (text.size() < pos + count) return -1;
  int value = 0;
  for (const char c : text.substr(pos, count)) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Holds for 0 to 99 only: 7 gives "07".
std::string TwoDigits(int value) {
  return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// Exactly four digits of a real hour and minute: "0930" gives 9:30, while "2400" or a blank gives
// no time and leaves the event untimed.
std::optional<ClockTime> TimeOf(std::string_view timeOfDay) {
  const int hour = Digits(timeOfDay, 0, 2);
  const int minute = Digits(timeOfDay, 2, 2);
  if (timeOfDay.size() != 4 || hour < 0 || hour > 23 || minute < 0 || minute > 59) {
    return std::nullopt;
  }
  return ClockTime{hour, minute};
}

// The day a candidate date names, when it is a real date with a four-digit year.
std::optional<JulianDay> CalendarDay(int month, int day, int year) {
  // A year that Digits could not read arrives as -1 and stops at the lower bound.
  if (year < 1 || year > kLastYear || !IsValidDate(month, day, year)) return std::nullopt;
  return DateToJulian(month, day, year);
}

// The day on which a repeating line would first fall due from 1980 on.
std::optional<JulianDay> FirstRepeatDay(char entryClass, std::string_view dateKey) {
  switch (entryClass) {
    case 'Y':
    case 'P':
      // 1980 is a leap year, so a yearly 0229 finds its day.
      return CalendarDay(Digits(dateKey, 0, 2), Digits(dateKey, 2, 2), kFirstRepeatYear);
    case 'M': {
      const int day = Digits(dateKey, 0, 2);
      if (day < 1 || day > 31) return std::nullopt;
      // The range check above keeps this loop finite, since January's 31 days hold any day that
      // passed it.
      for (int month = 1;; ++month) {
        if (DaysInMonth(month, kFirstRepeatYear) >= day) {
          return DateToJulian(month, day, kFirstRepeatYear);
        }
      }
    }
    case 'K': {
      const auto name = std::find(kPaddedWeekdayNames.begin(), kPaddedWeekdayNames.end(), dateKey);
      if (name == kPaddedWeekdayNames.end()) return std::nullopt;
      // The position in the name table serves as the weekday number, so the table must keep the
      // order JulianDayOfWeek counts in.
      const int weekday = static_cast<int>(name - kPaddedWeekdayNames.begin());
      // Adding 7 keeps the remainder from going negative: from weekday 2 to weekday 1 is (1 - 2 +
      // 7) % 7 = 6 days ahead, and the same weekday gives 0.
      return kJulian01011980 + (weekday - JulianDayOfWeek(kJulian01011980) + 7) % 7;
    }
    case 'D':
      return kJulian01011980;
    default:
      return std::nullopt;
  }
}

// One-time and X lines both give kNone; only the first and last day tell them apart afterwards.
Repeat RepeatOf(char entryClass) {
  switch (entryClass) {
    case 'Y':
    case 'P':
      return Repeat::kYearly;
    case 'M':
      return Repeat::kMonthly;
    case 'K':
      return Repeat::kWeekly;
    case 'D':
      return Repeat::kDaily;
    default:
      return Repeat::kNone;
  }
}

bool IsDueOnDay(const ReminderEntry& entry, JulianDay day) {
  return IsDueOn(entry.entryClass, entry.dateKey, MakeReportDay(JulianToDateText(day), 0));
}

}  // namespace

JulianDay FirstCalendarDay() {
  return DateToJulian(1, 1, 1);
}

JulianDay LastCalendarDay() {
  return DateToJulian(12, 31, kLastYear);
}

std::optional<ReminderEvent> EventOfEntry(const ReminderEntry& entry, bool withHolidays) {
  if (entry.entryClass.size() != 1) return std::nullopt;
  const char entryClass = entry.entryClass[0];
  if (entryClass == 'P' && !withHolidays) return std::nullopt;
  ReminderEvent event;
  event.text = entry.text;
  event.repeat = RepeatOf(entryClass);
  if (entryClass == 'X') {
    // The report compares the day numbers of whatever digits the key holds,
    // so the span is exactly those days, clipped to the days a date can name.
    event.first = std::max(XDaysFirstDay(entry.dateKey), FirstCalendarDay());
    event.last = std::min(XDaysLastDay(entry.dateKey), LastCalendarDay());
    // A reversed span, or one wholly outside the calendar's range, ends up here after clipping.
    if (event.first > event.last) return std::nullopt;
    return event;
  }
  std::optional<JulianDay> day;
  if (entryClass == 'O') {
    // The key reads month, day, year: "12311999" gives 12, 31 and 1999.
    day = CalendarDay(Digits(entry.dateKey, 0, 2), Digits(entry.dateKey, 2, 2),
                      Digits(entry.dateKey, 4, 4));
  } else {
    day = FirstRepeatDay(entryClass, entry.dateKey);
  }
  // The report's rules decide: the candidate day must be one the line is due on.
  if (!day || !IsDueOnDay(entry, *day)) return std::nullopt;
  event.first = event.last = *day;
  event.time = TimeOf(entry.timeOfDay);
  return event;
}

std::optional<ReminderEntry> EntryOfEvent(ReminderEvent event) {
  EntryInput input;
  input.date = event.first;
  input.endingDate = event.last;
  input.reminder = std::move(event.text);
  int month = 0, day = 0, year = 0;
  JulianToDate(event.first, month, day, year);
  input.month = TwoDigits(month);
  input.day = input.dayOfMonth = TwoDigits(day);
  input.weekday = kWeekdayNames[static_cast<std::size_t>(JulianDayOfWeek(event.first))];
  if (event.time) {
    // The screens take the 12-hour clock.
    const int hour12 = event.time->hour % 12 == 0 ? 12 : event.time->hour % 12;
    input.hour = TwoDigits(hour12);
    input.minute = TwoDigits(event.time->minute);
    input.amPm = event.time->hour < 12 ? "AM" : "PM";
  }
  switch (event.repeat) {
    case Repeat::kNone:
      if (event.first == event.last) return MakeEntry('O', std::move(input));
      // A span of several days loses any time the event carried.
      input.hour = input.minute = input.amPm = "";
      return MakeEntry('X', std::move(input));
    case Repeat::kYearly:
      return MakeEntry('Y', std::move(input));
    case Repeat::kMonthly:
      return MakeEntry('M', std::move(input));
    case Repeat::kWeekly:
      return MakeEntry('K', std::move(input));
    case Repeat::kDaily:
      return MakeEntry('D', std::move(input));
  }
  return std::nullopt;
}

}  // namespace bn
