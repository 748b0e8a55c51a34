#include "icalendar/EventProperties.h"

#include <algorithm>
#include <utility>

#include "icalendar/CalendarText.h"
#include "platform/date/DateServices.h"

namespace bn {
namespace {

enum class Read {
  kStart,
  kEnd,
  kDuration,
  kRule,
  kAdded,
  kLeftOut,
  kRecurrenceId,
  kStatus,
  kSummary,
  kUid,
  kSequence,
  kNone,  // not a read property
};

// The read properties, in the order of EventText::written; one of them that
// libical could not read skips the event.
struct ReadProperty {
  std::string_view name;
  icalproperty_kind kind;
  Read read;
};
constexpr std::array<ReadProperty, kReadPropertyCount> kReadProperties = {{
    {"DTSTART", ICAL_DTSTART_PROPERTY, Read::kStart},
    {"DTEND", ICAL_DTEND_PROPERTY, Read::kEnd},
    {"DURATION", ICAL_DURATION_PROPERTY, Read::kDuration},
    {"RRULE", ICAL_RRULE_PROPERTY, Read::kRule},
    {"RDATE", ICAL_RDATE_PROPERTY, Read::kAdded},
    {"EXDATE", ICAL_EXDATE_PROPERTY, Read::kLeftOut},
    {"RECURRENCE-ID", ICAL_RECURRENCEID_PROPERTY, Read::kRecurrenceId},
    {"STATUS", ICAL_STATUS_PROPERTY, Read::kStatus},
    {"SUMMARY", ICAL_SUMMARY_PROPERTY, Read::kSummary},
    {"UID", ICAL_UID_PROPERTY, Read::kUid},
    {"SEQUENCE", ICAL_SEQUENCE_PROPERTY, Read::kSequence},
}};

// The read property a name stands for, in any case; `exact` tells whether
// it was written in upper case.
Read ReadOf(std::string_view name, bool& exact) {
  // Most lines are none of them; their first letter tells at once.
  if (name.empty()) return Read::kNone;
  const char first = AsciiUpper(name[0]);
  if (first != 'D' && first != 'R' && first != 'E' && first != 'S' && first != 'U') {
    return Read::kNone;
  }
  for (const ReadProperty& p : kReadProperties) {
    if (p.name[0] == first && EqualsIgnoringAsciiCase(name, p.name)) {
      exact = name == p.name;
      return p.read;
    }
  }
  return Read::kNone;
}

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Number(std::string_view digits) {
  int n = 0;
  for (const char c : digits) n = n * 10 + (c - '0');
  return n;
}

// The parameters the plain reader knows: TZID, VALUE=DATE or DATE-TIME, and
// a text's LANGUAGE, which does not change it.
struct Parameters {
  std::string_view tzid;
  bool date = false;
  bool language = false;
};

std::optional<Parameters> ParametersOf(std::string_view text) {
  Parameters parameters;
  if (std::any_of(text.begin(), text.end(), [](char c) { return c == '"' || c == ','; })) {
    return std::nullopt;
  }
  while (!text.empty()) {
    text.remove_prefix(1);  // the ';'
    const std::string_view one = text.substr(0, std::min(text.find(';'), text.size()));
    text.remove_prefix(one.size());
    const std::size_t equals = one.find('=');
    if (equals == std::string_view::npos || equals + 1 == one.size()) return std::nullopt;
    const std::string_view name = one.substr(0, equals), value = one.substr(equals + 1);
    if (name == "TZID" && parameters.tzid.empty() && value.front() != ' ' && value.back() != ' ') {
      parameters.tzid = value;
    } else if (name == "VALUE" && (value == "DATE" || value == "DATE-TIME")) {
      parameters.date = value == "DATE";
    } else if (name == "LANGUAGE") {
      parameters.language = true;
    } else {
      return std::nullopt;
    }
  }
  return parameters;
}

// A date (YYYYMMDD) or a time (YYYYMMDDTHHMMSS, with Z for UTC) of a real
// day and hour; anything else is libical's to read.
std::optional<icaltimetype> PlainTime(std::string_view text, bool date) {
  const bool utc = !date && text.size() == 16 && text.back() == 'Z';
  if (utc) text.remove_suffix(1);
  if (text.size() != (date ? 8u : 15u)) return std::nullopt;
  if (!IsDigits(text.substr(0, 8))) return std::nullopt;
  icaltimetype time = icaltime_null_time();
  time.year = Number(text.substr(0, 4));
  time.month = Number(text.substr(4, 2));
  time.day = Number(text.substr(6, 2));
  if (time.year == 0 || !IsValidDate(time.month, time.day, time.year)) return std::nullopt;
  if (date) {
    time.is_date = 1;
    return time;
  }
  if (text[8] != 'T' || !IsDigits(text.substr(9))) return std::nullopt;
  time.hour = Number(text.substr(9, 2));
  time.minute = Number(text.substr(11, 2));
  time.second = Number(text.substr(13, 2));
  if (time.hour > 23 || time.minute > 59 || time.second > 59) return std::nullopt;
  if (utc) time.zone = icaltimezone_get_utc_timezone();
  return time;
}

// One value of a date or time property.
std::optional<TimeProperty> ReadTime(const Parameters& parameters, std::string_view value) {
  const std::optional<icaltimetype> time = PlainTime(value, parameters.date);
  if (!time) return std::nullopt;
  // A date has no zone, and a time in UTC names none.
  if (!parameters.tzid.empty() && (time->is_date || icaltime_is_utc(*time))) return std::nullopt;
  return TimeProperty{*time, std::string(parameters.tzid)};
}

// The times of a date or time property, one for each value of the list.
bool ReadTimes(const Parameters& parameters, std::string_view values,
               std::vector<TimeProperty>& out) {
  for (;;) {
    const std::size_t comma = values.find(',');
    std::optional<TimeProperty> time = ReadTime(parameters, values.substr(0, comma));
    if (!time) return false;
    out.push_back(std::move(*time));
    if (comma == std::string_view::npos) return true;
    values.remove_prefix(comma + 1);
  }
}

bool ReadOneTime(const Parameters& parameters, std::string_view value,
                 std::optional<TimeProperty>& out) {
  if (value.find(',') != std::string_view::npos) return false;
  out = ReadTime(parameters, value);
  return out.has_value();
}

// A text as libical gives it: \n, \N, \\, \; and \, unescaped. Control
// characters and other escapes are libical's to read.
// A text with no escape and no control character: itself as libical gives it.
bool IsLiteralText(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f || c == '\\';
  });
}

bool Unescape(std::string_view text, std::string& out) {
  // Most texts hold no escape: taken whole.
  if (IsLiteralText(text)) {
    out.assign(text);
    return true;
  }
  out.clear();
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) return false;
    if (c != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case 'n':
      case 'N':
        out += '\n';
        break;
      case '\\':
      case ';':
      case ',':
        out += text[i];
        break;
      default:
        return false;
    }
  }
  return true;
}

bool IsRuleText(std::string_view text) {
  if (text.find("RSCALE") != std::string_view::npos) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '=' || c == ';' || c == ',' ||
           c == '-' || c == '+';
  });
}

// One property line into `event`; false when the line is libical's to read.
bool ReadLine(Read read, const Parameters& parameters, std::string_view value,
              EventProperties& event, bool (&seen)[kReadPropertyCount]) {
  // A rule and lists of dates may come several times; anything else only once.
  bool& once = seen[static_cast<std::size_t>(read)];
  if (once && read != Read::kRule && read != Read::kAdded && read != Read::kLeftOut) return false;
  once = true;
  if (parameters.language && read != Read::kSummary) return false;
  const bool plain = parameters.tzid.empty() && !parameters.date;
  switch (read) {
    case Read::kStart:
      return ReadOneTime(parameters, value, event.start);
    case Read::kEnd:
      return ReadOneTime(parameters, value, event.end);
    case Read::kRecurrenceId:
      return ReadOneTime(parameters, value, event.recurrenceId);
    case Read::kAdded:
      return ReadTimes(parameters, value, event.added);
    case Read::kLeftOut:
      return ReadTimes(parameters, value, event.leftOut);
    case Read::kDuration: {
      const auto durationChar = [](char c) {
        return (c >= '0' && c <= '9') || c == 'P' || c == 'T' || c == 'W' || c == 'D' || c == 'H' ||
               c == 'M' || c == 'S' || c == '+' || c == '-';
      };
      if (!plain || !std::all_of(value.begin(), value.end(), durationChar)) return false;
      const icaldurationtype duration = icaldurationtype_from_string(std::string(value).c_str());
      if (icaldurationtype_is_bad_duration(duration)) return false;
      event.duration = duration;
      return true;
    }
    case Read::kRule: {
      if (!plain || !IsRuleText(value)) return false;
      const icalrecurrencetype rule = icalrecurrencetype_from_string(std::string(value).c_str());
      if (rule.freq == ICAL_NO_RECURRENCE) return false;
      event.rules.push_back(rule);
      return true;
    }
    case Read::kStatus:
      if (!plain) return false;
      event.cancelled = value == "CANCELLED";
      return event.cancelled || value == "CONFIRMED" || value == "TENTATIVE";
    case Read::kSummary:
      return plain && Unescape(value, event.summary);
    case Read::kUid:
      return plain && !value.empty() && IsLiteralText(value);
    case Read::kSequence:
      return plain && IsDigits(value) && value.size() < 10;
    case Read::kNone:
      return true;
  }
  return false;
}

// The parts of a read property's line, or nothing when they are not plain:
// a value is taken as it stands only without blanks around it (libical
// trims them), and only a text may be empty.
bool SplitLine(std::string_view line, std::string_view name, Read read, Parameters& parameters,
               std::string_view& value) {
  const std::size_t colon = line.find(':', name.size());
  if (colon == std::string_view::npos) return false;
  const std::optional<Parameters> read_ =
      ParametersOf(line.substr(name.size(), colon - name.size()));
  if (!read_) return false;
  parameters = *read_;
  value = line.substr(colon + 1);
  if (value.empty()) return read == Read::kSummary;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return !blank(value.front()) && !blank(value.back());
}

std::string TzidOf(icalproperty* property) {
  icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
  const char* name = tzid != nullptr ? icalparameter_get_tzid(tzid) : nullptr;
  return name != nullptr ? name : "";
}

TimeProperty TimeOf(icalproperty* property, icaltimetype value) {
  // As the plain reader gives it: the zone stands in the TZID, or is UTC.
  value.zone = icaltime_is_utc(value) ? icaltimezone_get_utc_timezone() : nullptr;
  value.is_daylight = 0;
  return {value, TzidOf(property)};
}

// The name of the first read property written more often than libical kept it.
const char* UnreadableProperty(icalcomponent* vevent, const EventText& event) {
  for (std::size_t i = 0; i < kReadProperties.size(); ++i) {
    const auto kept =
        static_cast<std::size_t>(icalcomponent_count_properties(vevent, kReadProperties[i].kind));
    if (kept < event.written[i]) return kReadProperties[i].name.data();
  }
  return nullptr;
}

template <typename Each>
void ForEachProperty(icalcomponent* component, icalproperty_kind kind, Each&& each) {
  for (icalproperty* p = icalcomponent_get_first_property(component, kind); p != nullptr;
       p = icalcomponent_get_next_property(component, kind)) {
    each(p);
  }
}

}  // namespace

std::optional<EventProperties> ReadPlainEvent(std::string_view componentText) {
  EventProperties event;
  bool seen[kReadPropertyCount] = {};
  int depth = 0;
  ContentLines lines(componentText);
  while (lines.Next()) {
    const std::string_view line = lines.line();
    const std::string_view name = ContentLineNameAsWritten(line);
    if (name.empty()) continue;
    const char first = AsciiUpper(name[0]);
    if (first == 'B' && EqualsIgnoringAsciiCase(name, "BEGIN")) {
      ++depth;
      continue;
    }
    if (first == 'E' && EqualsIgnoringAsciiCase(name, "END")) {
      --depth;
      continue;
    }
    bool exact = false;
    const Read read = ReadOf(name, exact);
    // What an alarm or another inner component holds is not the event's.
    if (depth != 1 || read == Read::kNone) continue;
    Parameters parameters;
    std::string_view value;
    if (!exact || !SplitLine(line, name, read, parameters, value) ||
        !ReadLine(read, parameters, value, event, seen)) {
      return std::nullopt;
    }
  }
  return event;
}

EventProperties ReadIcalEvent(icalcomponent* vevent, const EventText& eventText) {
  EventProperties event;
  event.unreadable = UnreadableProperty(vevent, eventText);
  event.cancelled = icalcomponent_get_status(vevent) == ICAL_STATUS_CANCELLED;
  const auto one = [&](icalproperty_kind kind, icaltimetype (*get)(const icalproperty*),
                       std::optional<TimeProperty>& out) {
    if (icalproperty* p = icalcomponent_get_first_property(vevent, kind)) out = TimeOf(p, get(p));
  };
  one(ICAL_DTSTART_PROPERTY, icalproperty_get_dtstart, event.start);
  one(ICAL_DTEND_PROPERTY, icalproperty_get_dtend, event.end);
  one(ICAL_RECURRENCEID_PROPERTY, icalproperty_get_recurrenceid, event.recurrenceId);
  if (icalproperty* p = icalcomponent_get_first_property(vevent, ICAL_DURATION_PROPERTY)) {
    event.duration = icalproperty_get_duration(p);
  }
  if (const char* summary = icalcomponent_get_summary(vevent)) event.summary = summary;
  ForEachProperty(vevent, ICAL_RRULE_PROPERTY,
                  [&](icalproperty* p) { event.rules.push_back(icalproperty_get_rrule(p)); });
  ForEachProperty(vevent, ICAL_RDATE_PROPERTY, [&](icalproperty* p) {
    const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
    event.added.push_back(
        TimeOf(p, icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time));
  });
  ForEachProperty(vevent, ICAL_EXDATE_PROPERTY, [&](icalproperty* p) {
    event.leftOut.push_back(TimeOf(p, icalproperty_get_exdate(p)));
  });
  return event;
}

EventText MappedPropertiesOf(std::string_view rawText) {
  EventText event;
  int depth = 0;
  ContentLines lines(rawText);
  while (lines.Next()) {
    const std::string_view line = lines.line();
    const std::string name = ContentLineName(line);
    const bool begin = name == "BEGIN", end = name == "END";
    if (begin) ++depth;
    // The component's own BEGIN and END, and its read properties only: what
    // else it holds (descriptions, attendees, alarms) costs libical's time
    // and cannot cost the event.
    bool keep = (begin && depth == 1) || (end && depth == 1);
    if (depth == 1 && !begin && !end) {
      for (std::size_t i = 0; i < kReadProperties.size(); ++i) {
        if (name != kReadProperties[i].name) continue;
        keep = true;
        // An empty text is a text; libical drops it all the same.
        if (kReadProperties[i].read == Read::kSummary && ContentLineValue(line).empty()) break;
        ++event.written[i];
      }
    }
    if (end) --depth;
    if (keep) event.text.append(line).append("\r\n");
  }
  return event;
}

}  // namespace bn
