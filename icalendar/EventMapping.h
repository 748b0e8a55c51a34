#pragma once
// One event of a calendar (with the changed occurrences of its series) as
// reminders: the lines, or the reason there can be none.

#include <libical/ical.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "icalendar/EventProperties.h"
#include "icalendar/ReminderEvent.h"
#include "icalendar/ZonedTime.h"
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
  // Converts the many occurrences of endless series.
  mutable LocalClock clock;
};

// `overrides`: the components that change or cancel occurrences of the
// series (same UID, a RECURRENCE-ID); `cancelled` for a cancelled event.
EventMapping MapEvent(const EventProperties& event, const std::vector<EventProperties>& overrides,
                      bool cancelled, const MappingContext& context);

// The summary of a component as it would be stored.
std::string SummaryOf(icalcomponent* component);
std::string SummaryOf(const EventProperties& event);

}  // namespace bn
