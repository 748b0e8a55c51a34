#include "icalendar/CalendarImport.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <set>
#include <variant>

#include "icalendar/IcalComponent.h"
#include "icalendar/ReminderEvent.h"
#include "icalendar/ReminderText.h"

namespace bn {
namespace {

constexpr std::int64_t kSecondsPerMinute = 60;
constexpr int kMinutesPerDay = 24 * 60;

// The reasons a component is skipped, as the user reads them.
constexpr const char* kToDo = "a to-do";
constexpr const char* kJournal = "a journal entry";
constexpr const char* kNoEvent = "not an event";
constexpr const char* kCancelled = "cancelled";
constexpr const char* kUnreadable = "a property that cannot be read";
constexpr const char* kNoStart = "no start";
constexpr const char* kUnknownZone = "an unknown time zone";
constexpr const char* kOutOfRange = "a date outside the years 1-9999";
constexpr const char* kTimedDays = "a time over several days";
constexpr const char* kLongRepeat = "several days at each repetition";
constexpr const char* kSeveralRules = "several repetition rules";
constexpr const char* kExceptions = "exceptions";
constexpr const char* kChangedOccurrence = "a changed occurrence of a repeating event";
constexpr const char* kFrequency = "repeats more often than daily";
constexpr const char* kInterval = "an interval";
constexpr const char* kEnd = "an end";
constexpr const char* kSeveralWeekdays = "several weekdays";
constexpr const char* kRule = "a repetition rule that reminders cannot express";
constexpr const char* kNoText = "a daily reminder needs a text";

constexpr const char* kBinary = "it holds binary data, not iCalendar text";
constexpr const char* kNotCalendar =
    "no complete iCalendar calendar in it (BEGIN:VCALENDAR ... END:VCALENDAR), "
    "or it is cut short";
constexpr const char* kDamaged = "it is damaged: ";
// libical's reader takes time that grows with the square of a line's length
// (a line of 4 MiB costs seconds), and calendars fold their lines at 75
// bytes: a longer line is no calendar meant for people.
constexpr std::size_t kLongestLine = 64 * 1024;

using Outcome = std::variant<ReminderEvent, const char*>;

// A moment as the local wall clock shows it.
struct LocalMoment {
  JulianDay day = 0;
  std::optional<int> minute;  // of the day; none for a whole day
};

std::int64_t MinutesOf(const LocalMoment& moment) {
  return std::int64_t{moment.day} * kMinutesPerDay + moment.minute.value_or(0);
}

bool HasZoneName(icalproperty* property) {
  return property != nullptr &&
         icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) != nullptr;
}

// `zoneNamed`: the value came with a TZID, which must then be known.
std::variant<LocalMoment, const char*> ToLocal(icaltimetype time, bool zoneNamed) {
  // A time such as 25:00, which libical reads as it stands, is the next day's 01:00.
  if (!time.is_date) time = icaltime_normalize(time);
  if (time.year < 1 || time.year > 9999) return kOutOfRange;
  if (time.is_date) return LocalMoment{DateToJulian(time.month, time.day, time.year), {}};
  const icaltimezone* zone = icaltime_get_timezone(time);
  if (zone == nullptr && zoneNamed) return kUnknownZone;
  if (zone == nullptr) {
    return LocalMoment{DateToJulian(time.month, time.day, time.year), time.hour * 60 + time.minute};
  }
  const time_t seconds =
      icaltime_as_timet(icaltime_convert_to_zone(time, icaltimezone_get_utc_timezone()));
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return kOutOfRange;
  const int year = local.tm_year + 1900;
  if (year < 1 || year > 9999) return kOutOfRange;
  return LocalMoment{DateToJulian(local.tm_mon + 1, local.tm_mday, year),
                     local.tm_hour * 60 + local.tm_min};
}

// The end as the local clock shows it: DTEND, or the start and DURATION, or
// (neither given) the start's day for a whole day and the start for a time.
std::variant<LocalMoment, const char*> EndOf(icalcomponent* vevent, const LocalMoment& start) {
  icalproperty* dtend = icalcomponent_get_first_property(vevent, ICAL_DTEND_PROPERTY);
  // The component's own reading resolves a TZID against the calendar's
  // VTIMEZONEs and the zones libical knows.
  if (dtend != nullptr) return ToLocal(icalcomponent_get_dtend(vevent), HasZoneName(dtend));
  LocalMoment end = start;
  if (!start.minute) end.day += 1;
  if (icalproperty* duration = icalcomponent_get_first_property(vevent, ICAL_DURATION_PROPERTY)) {
    const std::int64_t seconds = icaldurationtype_as_int(icalproperty_get_duration(duration));
    if (!start.minute) {
      end.day = start.day + static_cast<JulianDay>(seconds / (kSecondsPerMinute * kMinutesPerDay));
    } else {
      const std::int64_t minutes = MinutesOf(start) + seconds / kSecondsPerMinute;
      end.day = static_cast<JulianDay>(minutes / kMinutesPerDay);
      end.minute = static_cast<int>(minutes % kMinutesPerDay);
    }
  }
  return end;
}

bool IsEmpty(const short* list) {
  return list[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

// Empty, or the one value `expected`.
bool RestatesOnly(const short* list, int expected) {
  return IsEmpty(list) || (list[0] == expected && list[1] == ICAL_RECURRENCE_ARRAY_MAX);
}

// The repetition of one RRULE whose start, in the start's own zone, is
// `origin`; its BY-parts may only repeat what the start says.
std::variant<Repeat, const char*> RepeatOf(const icalrecurrencetype& rule, icaltimetype origin) {
  if (rule.interval != 1) return kInterval;
  if (rule.count != 0 || !icaltime_is_null_time(rule.until)) return kEnd;
  if (!IsEmpty(rule.by_second) || !IsEmpty(rule.by_minute) || !IsEmpty(rule.by_hour) ||
      !IsEmpty(rule.by_year_day) || !IsEmpty(rule.by_week_no) || !IsEmpty(rule.by_set_pos) ||
      rule.rscale != nullptr) {
    return kRule;
  }
  const int weekday = icaltime_day_of_week(origin);  // Sunday = 1, as BYDAY counts
  switch (rule.freq) {
    case ICAL_YEARLY_RECURRENCE:
      if (!IsEmpty(rule.by_day)) return kRule;
      if (!RestatesOnly(rule.by_month, origin.month)) return kRule;
      if (!RestatesOnly(rule.by_month_day, origin.day)) return kRule;
      return Repeat::kYearly;
    case ICAL_MONTHLY_RECURRENCE:
      if (!IsEmpty(rule.by_day) || !IsEmpty(rule.by_month)) return kRule;
      if (!RestatesOnly(rule.by_month_day, origin.day)) return kRule;
      return Repeat::kMonthly;
    case ICAL_WEEKLY_RECURRENCE:
      if (!IsEmpty(rule.by_month) || !IsEmpty(rule.by_month_day)) return kRule;
      if (!IsEmpty(rule.by_day) && rule.by_day[1] != ICAL_RECURRENCE_ARRAY_MAX) {
        return kSeveralWeekdays;
      }
      if (!RestatesOnly(rule.by_day, weekday)) return kRule;
      return Repeat::kWeekly;
    case ICAL_DAILY_RECURRENCE:
      if (!IsEmpty(rule.by_day) || !IsEmpty(rule.by_month) || !IsEmpty(rule.by_month_day)) {
        return kRule;
      }
      return Repeat::kDaily;
    default:
      return kFrequency;
  }
}

bool HasAny(icalcomponent* vevent, icalproperty_kind kind) {
  return icalcomponent_get_first_property(vevent, kind) != nullptr;
}

std::string UidOf(icalcomponent* component) {
  const char* uid = icalcomponent_get_uid(component);
  return uid != nullptr ? uid : "";
}

Outcome EventOf(icalcomponent* vevent, const std::set<std::string>& changedUids) {
  if (icalcomponent_count_errors(vevent) > 0) return kUnreadable;
  if (icalcomponent_get_status(vevent) == ICAL_STATUS_CANCELLED) return kCancelled;
  if (HasAny(vevent, ICAL_RECURRENCEID_PROPERTY)) return kChangedOccurrence;
  icalproperty* dtstart = icalcomponent_get_first_property(vevent, ICAL_DTSTART_PROPERTY);
  if (dtstart == nullptr) return kNoStart;
  const icaltimetype origin = icalcomponent_get_dtstart(vevent);
  if (icaltime_is_null_time(origin)) return kNoStart;

  const auto start = ToLocal(origin, HasZoneName(dtstart));
  if (const auto* reason = std::get_if<const char*>(&start)) return *reason;
  const LocalMoment& from = std::get<LocalMoment>(start);
  const auto end = EndOf(vevent, from);
  if (const auto* reason = std::get_if<const char*>(&end)) return *reason;
  const LocalMoment& to = std::get<LocalMoment>(end);

  ReminderEvent event;
  event.first = event.last = from.day;
  if (from.minute) event.time = ClockTime{*from.minute / 60, *from.minute % 60};
  const char* summary = icalcomponent_get_summary(vevent);
  event.text = Utf8ToCp437(summary != nullptr ? summary : "", kTextWidth);
  // A timed event may run up to the next midnight; a whole-day one lasts
  // whole days.
  const bool oneDay = from.minute ? MinutesOf(to) <= std::int64_t{from.day + 1} * kMinutesPerDay
                                  : to.day <= from.day + 1;

  icalproperty* rrule = icalcomponent_get_first_property(vevent, ICAL_RRULE_PROPERTY);
  if (rrule == nullptr) {
    if (HasAny(vevent, ICAL_RDATE_PROPERTY)) return kExceptions;
    if (oneDay) return event;
    if (from.minute) return kTimedDays;
    event.last = to.day - 1;
    if (event.last > LastCalendarDay()) return kOutOfRange;
    return event;
  }
  if (icalcomponent_get_next_property(vevent, ICAL_RRULE_PROPERTY) != nullptr) return kSeveralRules;
  if (HasAny(vevent, ICAL_RDATE_PROPERTY) || HasAny(vevent, ICAL_EXDATE_PROPERTY) ||
      HasAny(vevent, ICAL_EXRULE_PROPERTY) || changedUids.count(UidOf(vevent)) != 0) {
    return kExceptions;
  }
  const auto repeat = RepeatOf(icalproperty_get_rrule(rrule), origin);
  if (const auto* reason = std::get_if<const char*>(&repeat)) return *reason;
  if (!oneDay) return kLongRepeat;
  event.repeat = std::get<Repeat>(repeat);
  return event;
}

const char* ReasonToSkip(icalcomponent_kind kind) {
  switch (kind) {
    case ICAL_VTODO_COMPONENT:
      return kToDo;
    case ICAL_VJOURNAL_COMPONENT:
      return kJournal;
    default:
      return kNoEvent;
  }
}

SkippedComponent Skipped(icalcomponent* component, const char* reason) {
  const char* summary = icalcomponent_get_summary(component);
  return {Utf8ToCp437(summary != nullptr ? summary : "", kTextWidth), reason};
}

// A component that the parser could not close (a missing END) or open.
bool IsDamaged(icalcomponent* component, std::string& what) {
  for (icalproperty* error = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY);
       error != nullptr;
       error = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY)) {
    icalparameter* type = icalproperty_get_first_parameter(error, ICAL_XLICERRORTYPE_PARAMETER);
    if (type != nullptr &&
        icalparameter_get_xlicerrortype(type) == ICAL_XLICERRORTYPE_COMPONENTPARSEERROR) {
      const char* text = icalproperty_get_xlicerror(error);
      what = text != nullptr ? text : "";
      return true;
    }
  }
  for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
       child != nullptr; child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
    if (IsDamaged(child, what)) return true;
  }
  return false;
}

std::vector<icalcomponent*> CalendarsIn(icalcomponent* root) {
  if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT) return {root};
  std::vector<icalcomponent*> calendars;
  if (icalcomponent_isa(root) != ICAL_XROOT_COMPONENT) return calendars;
  for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT);
       c != nullptr; c = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT)) {
    calendars.push_back(c);
  }
  return calendars;
}

}  // namespace

CalendarImport ImportCalendar(std::string_view text) {
  CalendarImport result;
  if (text.find('\0') != std::string_view::npos) {
    result.error = kBinary;
    return result;
  }
  std::size_t lineNumber = 1;
  for (std::string_view rest = text; !rest.empty(); ++lineNumber) {
    const std::size_t lineFeed = rest.find('\n');
    if (std::min(lineFeed, rest.size()) > kLongestLine) {
      result.error = "line " + std::to_string(lineNumber) + " is longer than " +
                     std::to_string(kLongestLine) + " bytes";
      return result;
    }
    if (lineFeed == std::string_view::npos) break;
    rest.remove_prefix(lineFeed + 1);
  }
  const IcalComponent root(icalparser_parse_string(std::string(text).c_str()));
  const std::vector<icalcomponent*> calendars =
      root ? CalendarsIn(root.get()) : std::vector<icalcomponent*>{};
  if (calendars.empty()) {
    result.error = kNotCalendar;
    return result;
  }
  std::string what;
  if (IsDamaged(root.get(), what)) {
    result.error = kDamaged + what;
    return result;
  }

  // A changed occurrence shares the UID of the event it changes.
  std::set<std::string> changedUids;
  for (icalcomponent* calendar : calendars) {
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
         c != nullptr; c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
      if (HasAny(c, ICAL_RECURRENCEID_PROPERTY)) changedUids.insert(UidOf(c));
    }
  }
  for (icalcomponent* calendar : calendars) {
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT);
         c != nullptr; c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
      const icalcomponent_kind kind = icalcomponent_isa(c);
      if (kind == ICAL_VTIMEZONE_COMPONENT) continue;
      if (kind != ICAL_VEVENT_COMPONENT) {
        result.skipped.push_back(Skipped(c, ReasonToSkip(kind)));
        continue;
      }
      const Outcome outcome = EventOf(c, changedUids);
      if (const auto* reason = std::get_if<const char*>(&outcome)) {
        result.skipped.push_back(Skipped(c, *reason));
      } else if (const auto entry = EntryOfEvent(std::get<ReminderEvent>(outcome))) {
        result.entries.push_back(*entry);
      } else {
        result.skipped.push_back(Skipped(c, kNoText));
      }
    }
  }
  return result;
}

}  // namespace bn
