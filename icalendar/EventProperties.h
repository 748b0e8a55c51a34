#pragma once
// What the import reads of one event (or of one changed occurrence of a
// series), as plain values. Two readers give them:
//   - ReadPlainEvent, for the property lines in the forms calendar programs
//     write (a date, a time with or without a TZID or Z, a rule, plain text):
//     it reads them straight from the text, which is most of an import's
//     work saved;
//   - ReadIcalEvent, libical's reading of everything else: an odd parameter,
//     a quoted zone name, lower-case names, blanks around a value, a period,
//     an escape beyond \n \N \\ \; \, — whatever the plain reader is not
//     sure of, it leaves to libical whole.
// For a component both read, they give equal values.

#include <libical/ical.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bn {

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

struct TimeProperty {
  // As written: fields unchecked; zone: UTC for a time ending in Z, else none
  // (the TZID names the zone).
  icaltimetype value = icaltime_null_time();
  std::string tzid;  // empty without a TZID
};

struct EventProperties {
  // The first read property that libical could not read; nullptr when all were.
  const char* unreadable = nullptr;
  bool cancelled = false;  // STATUS:CANCELLED
  std::optional<TimeProperty> start, end, recurrenceId;
  std::optional<icaldurationtype> duration;
  std::string summary;  // unescaped UTF-8; empty when none (libical drops an empty one)
  std::vector<icalrecurrencetype> rules;
  std::vector<TimeProperty> added;    // RDATE: a date or time, or a period's start
  std::vector<TimeProperty> leftOut;  // EXDATE
};

// Nothing when a read property is in a form left to libical.
std::optional<EventProperties> ReadPlainEvent(std::string_view componentText);

// `vevent` is libical's reading of `eventText`.
EventProperties ReadIcalEvent(icalcomponent* vevent, const EventText& eventText);

}  // namespace bn
