#include "icalendar/CalendarExport.h"

#include <unordered_map>
#include <vector>

#include "icalendar/IcalComponent.h"
#include "icalendar/ReminderEvent.h"
#include "icalendar/ReminderText.h"
#include "store/ReminderEntry.h"
#include "store/ReminderFile.h"

namespace bn {
namespace {

constexpr const char* kVersion = "2.0";
constexpr const char* kProductId = "-//BELLNOTES//bellnotes-ical 3.0//EN";
constexpr std::string_view kUidDomain = "@bellnotes";
constexpr std::string_view kCalendarEnd = "END:VCALENDAR";

icaltimetype DateOf(JulianDay day) {
  icaltimetype date = icaltime_null_date();
  JulianToDate(day, date.month, date.day, date.year);
  return date;
}

// Floating: no zone, the wall-clock time wherever the calendar is read.
icaltimetype StartOf(const ReminderEvent& event) {
  icaltimetype start = DateOf(event.first);
  if (event.time) {
    start.is_date = 0;
    start.hour = event.time->hour;
    start.minute = event.time->minute;
    start.second = 0;
  }
  return start;
}

void SetOne(short* list, int value) {
  list[0] = static_cast<short>(value);
  list[1] = ICAL_RECURRENCE_ARRAY_MAX;
}

std::optional<icalrecurrencetype> RuleOf(const ReminderEvent& event) {
  icalrecurrencetype rule;
  icalrecurrencetype_clear(&rule);
  int month = 0, day = 0, year = 0;
  JulianToDate(event.first, month, day, year);
  switch (event.repeat) {
    case Repeat::kNone:
      return std::nullopt;
    case Repeat::kYearly:
      rule.freq = ICAL_YEARLY_RECURRENCE;
      SetOne(rule.by_month, month);
      SetOne(rule.by_month_day, day);
      break;
    case Repeat::kMonthly:
      rule.freq = ICAL_MONTHLY_RECURRENCE;
      SetOne(rule.by_month_day, day);
      break;
    case Repeat::kWeekly:
      rule.freq = ICAL_WEEKLY_RECURRENCE;
      // libical counts weekdays from Sunday = 1.
      SetOne(rule.by_day, JulianDayOfWeek(event.first) + ICAL_SUNDAY_WEEKDAY);
      break;
    case Repeat::kDaily:
      rule.freq = ICAL_DAILY_RECURRENCE;
      break;
  }
  return rule;
}

// libical's own date-time values hold no year after 3000 (they are written as
// 00000000T000000); a value read from its text holds every year up to 9999.
icalproperty* TimeProperty(icalproperty_kind kind, const icaltimetype& time) {
  icalproperty* property = icalproperty_new(kind);
  icalproperty_set_value(property, icalvalue_new_from_string(
                                       time.is_date ? ICAL_DATE_VALUE : ICAL_DATETIME_VALUE,
                                       icaltime_as_ical_string(time)));
  if (time.is_date) icalproperty_add_parameter(property, icalparameter_new_value(ICAL_VALUE_DATE));
  return property;
}

icalcomponent* NewEvent(const ReminderEvent& event, const std::string& uid, icaltimetype stamp) {
  icalcomponent* vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
  icalcomponent_add_property(vevent, icalproperty_new_uid(uid.c_str()));
  icalcomponent_add_property(vevent, icalproperty_new_dtstamp(stamp));
  icalcomponent_add_property(vevent, TimeProperty(ICAL_DTSTART_PROPERTY, StartOf(event)));
  if (event.repeat == Repeat::kNone && event.last != event.first) {
    // The end of a span of whole days is the day after its last.
    icalcomponent_add_property(vevent, TimeProperty(ICAL_DTEND_PROPERTY, DateOf(event.last + 1)));
  }
  if (const std::optional<icalrecurrencetype> rule = RuleOf(event)) {
    icalcomponent_add_property(vevent, icalproperty_new_rrule(*rule));
  }
  // An empty SUMMARY would not be read back: libical takes an empty value
  // for a broken property. No SUMMARY is an empty text.
  if (!event.text.empty()) {
    icalcomponent_add_property(vevent, icalproperty_new_summary(Cp437ToUtf8(event.text).c_str()));
  }
  return vevent;
}

}  // namespace

std::string EventUid(std::string_view lineColumns, std::size_t occurrence) {
  // FNV-1a: the same everywhere and from one run to the next.
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : lineColumns) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  constexpr char kHex[] = "0123456789abcdef";
  std::string uid(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) uid[static_cast<std::size_t>(i)] = kHex[hash & 0xF];
  uid += '-';
  uid += std::to_string(occurrence);
  uid += kUidDomain;
  return uid;
}

CalendarExport ExportCalendar(std::string_view fileBytes, const ExportOptions& options) {
  CalendarExport result;
  // libical writes the calendar's head and its END line; the events go in
  // between one at a time, so that only one event's tree is held at once
  // rather than one for every line of the file.
  const IcalComponent calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  icalcomponent_add_property(calendar.get(), icalproperty_new_version(kVersion));
  icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kProductId));
  std::string frame;
  AppendIcalText(frame, calendar.get());
  const std::size_t end = frame.rfind(kCalendarEnd);
  result.text = frame.substr(0, end);

  const icaltimetype stamp = icaltime_from_timet_with_zone(static_cast<time_t>(options.stamp), 0,
                                                           icaltimezone_get_utc_timezone());
  const std::vector<std::string_view> lines = SplitLines(fileBytes);
  // The 90 columns a reader takes are the line's first 90 bytes.
  std::unordered_map<std::string_view, std::size_t> seen;
  seen.reserve(lines.size());
  for (const std::string_view line : lines) {
    const std::string_view columns = line.substr(0, kLineColumns);
    const std::size_t occurrence = ++seen[columns];
    const ReminderEntry entry = ParseReminderLine(line);
    if (entry.entryClass == "P" && !options.withHolidays) continue;
    const std::optional<ReminderEvent> event = EventOfEntry(entry, options.withHolidays);
    if (!event) {
      ++result.neverDue;
      continue;
    }
    const IcalComponent vevent(NewEvent(*event, EventUid(columns, occurrence), stamp));
    AppendIcalText(result.text, vevent.get());
    ++result.events;
  }
  result.text += frame.substr(end);
  return result;
}

}  // namespace bn
