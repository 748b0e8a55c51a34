#pragma once
// One event of a calendar (with the changed occurrences of its series) as
// reminders: the lines, or the reason there can be none.

#include <libical/ical.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "icalendar/ReminderEvent.h"
#include "platform/date/DateServices.h"

namespace bn {

struct EventMapping {
  std::vector<ReminderEvent> events;  // empty when skipped
  std::string reason;                 // why it is skipped
  std::string approximation;          // what an approximate import gets wrong
  bool textChanged = false;
};

struct MappingContext {
  icalcomponent* zones = nullptr;         // a VCALENDAR holding the usable VTIMEZONEs
  std::vector<std::string> refusedZones;  // TZIDs of VTIMEZONEs not given to libical
  bool approximate = false;
  JulianDay today = kJulian01011980;
  // The zone of each TZID met so far.
  mutable std::unordered_map<std::string, const icaltimezone*> zoneCache;
};

// The properties the mapping reads: DTSTART, DTEND, DURATION, RRULE, RDATE,
// EXDATE, RECURRENCE-ID, STATUS, SUMMARY, UID, SEQUENCE.
inline constexpr std::size_t kReadPropertyCount = 11;

// A component as libical is given it: its own BEGIN and END and the read
// properties alone, and how many of each were written (an empty SUMMARY not
// counted), to tell one that libical could not read from one not there.
struct EventText {
  std::string text;
  std::array<std::size_t, kReadPropertyCount> written{};
};
EventText MappedPropertiesOf(std::string_view rawText);

// `vevent` is libical's reading of `eventText`. `overrides`: the components
// that change or cancel occurrences of the series (same UID, a
// RECURRENCE-ID); `cancelled` for a cancelled event.
EventMapping MapEvent(icalcomponent* vevent, const EventText& eventText,
                      const std::vector<icalcomponent*>& overrides, bool cancelled,
                      const MappingContext& context);

// The summary of a component as it would be stored.
std::string SummaryOf(icalcomponent* component);

}  // namespace bn
