#include "icalendar/CalendarExport.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>
#include <vector>

#include "icalendar/Fnv1a.h"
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
  icalproperty_set_value(
      property, icalvalue_new_from_string(time.is_date ? ICAL_DATE_VALUE : ICAL_DATETIME_VALUE,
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

std::uint64_t LineHash(std::string_view lineColumns) {
  return Fnv1a(lineColumns);
}

std::string UidOf(std::uint64_t hash, std::size_t occurrence) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string uid(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) uid[static_cast<std::size_t>(i)] = kHex[hash & 0xF];
  uid += '-';
  uid += std::to_string(occurrence);
  uid += kUidDomain;
  return uid;
}

// The calendar's head and END line as libical writes them; the events go in
// between one at a time, so that only one event's tree is held at once.
struct Frame {
  std::string head, tail;
};

Frame CalendarFrame() {
  const IcalComponent calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  icalcomponent_add_property(calendar.get(), icalproperty_new_version(kVersion));
  icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kProductId));
  std::string frame;
  AppendIcalText(frame, calendar.get());
  const std::size_t end = frame.rfind(kCalendarEnd);
  return {frame.substr(0, end), frame.substr(end)};
}

// One line of the file as its event, added to `out`; counted in `result`.
void ExportLine(std::string_view line, std::uint64_t hash, std::size_t occurrence,
                const ExportOptions& options, icaltimetype stamp, std::string& out,
                CalendarExport& result) {
  const ReminderEntry entry = ParseReminderLine(line);
  if (entry.entryClass == "P" && !options.withHolidays) return;
  const std::optional<ReminderEvent> event = EventOfEntry(entry, options.withHolidays);
  if (!event) {
    ++result.neverDue;
    return;
  }
  const IcalComponent vevent(NewEvent(*event, UidOf(hash, occurrence), stamp));
  AppendIcalText(out, vevent.get());
  ++result.events;
}

icaltimetype StampOf(const ExportOptions& options) {
  return icaltime_from_timet_with_zone(static_cast<time_t>(options.stamp), 0,
                                       icaltimezone_get_utc_timezone());
}

// Calls `line` with each line of the file at `fd`, split as SplitLines
// splits, reading a piece at a time; false when a read fails.
bool ForEachLine(int fd, const std::function<void(std::string_view)>& line) {
  constexpr std::size_t kPiece = 1 << 20;
  std::string buffer;
  std::size_t start = 0;
  for (;;) {
    const std::size_t kept = buffer.size() - start;
    buffer.erase(0, start);
    start = 0;
    buffer.resize(kept + kPiece);
    const ssize_t got = read(fd, buffer.data() + kept, kPiece);
    if (got < 0 && errno == EINTR) {
      buffer.resize(kept);
      continue;
    }
    if (got < 0) return false;
    buffer.resize(kept + static_cast<std::size_t>(got));
    for (std::size_t lf; (lf = buffer.find('\n', start)) != std::string::npos; start = lf + 1) {
      std::string_view view(buffer.data() + start, lf - start);
      if (!view.empty() && view.back() == '\r') view.remove_suffix(1);
      line(view);
    }
    if (got == 0) {
      if (start < buffer.size()) {
        std::string_view view(buffer.data() + start, buffer.size() - start);
        line(view);
      }
      return true;
    }
  }
}

}  // namespace

std::string EventUid(std::string_view lineColumns, std::size_t occurrence) {
  return UidOf(LineHash(lineColumns), occurrence);
}

CalendarExport ExportCalendar(std::string_view fileBytes, const ExportOptions& options) {
  CalendarExport result;
  const Frame frame = CalendarFrame();
  result.text = frame.head;
  const icaltimetype stamp = StampOf(options);
  const std::vector<std::string_view> lines = SplitLines(fileBytes);
  // The 90 columns a reader takes are the line's first 90 bytes.
  std::unordered_map<std::uint64_t, std::size_t> seen;
  seen.reserve(lines.size());
  for (const std::string_view line : lines) {
    const std::uint64_t hash = LineHash(line.substr(0, kLineColumns));
    ExportLine(line, hash, ++seen[hash], options, stamp, result.text, result);
  }
  result.text += frame.tail;
  return result;
}

bool StreamCalendar(int fd, const ExportOptions& options,
                    const std::function<void(std::string_view)>& out, CalendarExport& result) {
  // First the lines that occur more than once: only those need counting.
  std::vector<std::uint64_t> hashes;
  if (!ForEachLine(fd, [&](std::string_view line) {
        hashes.push_back(LineHash(line.substr(0, kLineColumns)));
      })) {
    return false;
  }
  std::sort(hashes.begin(), hashes.end());
  std::unordered_map<std::uint64_t, std::size_t> repeated;
  for (std::size_t i = 1; i < hashes.size(); ++i) {
    if (hashes[i] == hashes[i - 1]) repeated.emplace(hashes[i], 0);
  }
  hashes = std::vector<std::uint64_t>();
  if (lseek(fd, 0, SEEK_SET) != 0) return false;

  const Frame frame = CalendarFrame();
  out(frame.head);
  const icaltimetype stamp = StampOf(options);
  std::string event;
  const bool read = ForEachLine(fd, [&](std::string_view line) {
    const std::uint64_t hash = LineHash(line.substr(0, kLineColumns));
    const auto again = repeated.find(hash);
    const std::size_t occurrence = again == repeated.end() ? 1 : ++again->second;
    event.clear();
    ExportLine(line, hash, occurrence, options, stamp, event, result);
    out(event);
  });
  if (!read) return false;
  out(frame.tail);
  return true;
}

}  // namespace bn
