// The two readers of an event's properties: the plain one must take the
// forms calendar programs write and give exactly what libical gives for
// them, and leave every form it is not sure of to libical.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "icalendar/EventProperties.h"
#include "icalendar/IcalTestSupport.h"

namespace bn {
namespace {

// Every row of the table is wrapped into a VEVENT and given to ReadPlainEvent, which either
// returns properties or declines. When it returns some, the same text also goes through libical by
// way of ReadByLibical, and both results are turned into text by Described and compared. A
// difference in any field that Described prints therefore fails the row. Rows that are declined
// are checked only for being declined.
std::string Event(const std::string& properties) {
  return "BEGIN:VEVENT\r\n" + properties + "END:VEVENT\r\n";
}

// Numbers are not padded: 20240301T133000Z becomes "2024-3-1 13:30:0 utc". The mark "zone?" says
// that a zone other than UTC is attached to the value itself, while "in" gives the zone name kept
// beside it, so two readers that store the zone differently do not compare equal.
std::string TimeText(const TimeProperty& t) {
  const icaltimetype& v = t.value;
  return std::to_string(v.year) + "-" + std::to_string(v.month) + "-" + std::to_string(v.day) +
         " " + std::to_string(v.hour) + ":" + std::to_string(v.minute) + ":" +
         std::to_string(v.second) + (v.is_date ? " date" : "") +
         (icaltime_is_utc(v) ? " utc" : "") +
         (v.zone != nullptr && !icaltime_is_utc(v) ? " zone?" : "") +
         (t.tzid.empty() ? "" : " in " + t.tzid);
}

// Everything the mapping reads, as one comparable text.
std::string Described(const EventProperties& e) {
  // Optional parts appear only when they are set, so a missing end differs from an end with zero
  // values. The summary is written even when empty, and its brackets make blanks at either end
  // visible.
  std::string out;
  if (e.unreadable != nullptr) out += "unreadable " + std::string(e.unreadable) + "; ";
  if (e.cancelled) out += "cancelled; ";
  if (e.start) out += "start " + TimeText(*e.start) + "; ";
  if (e.end) out += "end " + TimeText(*e.end) + "; ";
  if (e.recurrenceId) out += "id " + TimeText(*e.recurrenceId) + "; ";
  if (e.duration)
    out += "duration " + std::string(icaldurationtype_as_ical_string(*e.duration)) + "; ";
  out += "summary [" + e.summary + "]; ";
  // Taken by value because libical's function wants a pointer to a rule it may change, and the
  // properties are const here. The result goes into a std::string at once, since libical returns
  // it in a temporary buffer that it reuses.
  for (icalrecurrencetype rule : e.rules) {
    out += "rule " + std::string(icalrecurrencetype_as_string(&rule)) + "; ";
  }
  // Added and left-out times are written in the order they are held, so both readers must also
  // agree on the order.
  for (const TimeProperty& t : e.added) out += "rdate " + TimeText(t) + "; ";
  for (const TimeProperty& t : e.leftOut) out += "exdate " + TimeText(t) + "; ";
  return out;
}

// Libical parses the text that MappedPropertiesOf gives, not the event as it came, and
// ReadIcalEvent gets that same mapping next to the parsed component. The two arguments must come
// from one event.
EventProperties ReadByLibical(const std::string& text) {
  const EventText mapped = MappedPropertiesOf(text);
  const IcalComponent vevent = icaltest::Parse(mapped.text);
  EXPECT_NE(vevent, nullptr);
  return ReadIcalEvent(vevent.get(), mapped);
}

struct Row {
  const char* what;
  // Complete lines, each with its CRLF, because Event puts END:VEVENT directly behind them.
  std::string properties;
  bool plain;  // whether the plain reader takes it
};

// A false does not mean the event is bad. Some of those rows are proper iCalendar in a form the
// plain reader leaves alone, such as a name in lower case or a quoted zone; others hold impossible
// values, such as February 30. In the folded row the blank before the line end stays and the one
// after it goes, so the text reads "und Café" with a single blank.
const std::vector<Row> kRows = {
    {"a whole day and its end, escapes in the text",
     "DTSTART;VALUE=DATE:20200820\r\nDTEND;VALUE=DATE:20200822\r\n"
     "SUMMARY:Dentist\\, then\\nlunch\\; at 1\\\\2\r\nDESCRIPTION:\r\nLOCATION:\r\n",
     true},
    {"a zoned weekly rule with a list of left-out times",
     "DTSTART;TZID=Europe/Berlin:20240108T090000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR\r\n"
     "EXDATE;TZID=Europe/Berlin:20240110T090000,20240112T090000\r\nSUMMARY:Stand-up\r\n"
     "UID:abc@example.com\r\nSEQUENCE:3\r\nSTATUS:CONFIRMED\r\n",
     true},
    {"UTC, a duration, cancelled",
     "DTSTART:20240301T133000Z\r\nDURATION:PT1H30M\r\nSTATUS:CANCELLED\r\nSUMMARY:Flight\r\n",
     true},
    {"added dates and a changed occurrence",
     "RECURRENCE-ID;TZID=America/New_York:20240105T080000\r\n"
     "DTSTART;TZID=America/New_York:20240106T100000\r\nRDATE;VALUE=DATE:20240201,20240301\r\n"
     "RRULE:FREQ=DAILY;COUNT=10\r\nRRULE:FREQ=MONTHLY;UNTIL=20241231T000000Z\r\n",
     true},
    {"a language, UTF-8 and a folded text",
     "DTSTART:20240301T100000\r\nSUMMARY;LANGUAGE=de:Zahnarzt M\xc3\xbcller und \r\n "
     "Caf\xc3\xa9\r\n",
     true},
    {"an alarm's properties are not the event's",
     "DTSTART:20240301T100000\r\nBEGIN:VALARM\r\nTRIGGER:bad\r\nDTSTART:garbage\r\n"
     "SUMMARY:alarm\r\nEND:VALARM\r\nSUMMARY:Event\r\n",
     true},
    {"an empty text", "DTSTART:20240301T100000\r\nSUMMARY:\r\n", true},
    {"a name in lower case", "dtstart:20240301T100000\r\n", false},
    {"a quoted zone name", "DTSTART;TZID=\"Europe/Berlin\":20240301T100000\r\n", false},
    {"a blank after the text", "DTSTART:20240301T100000\r\nSUMMARY:Lunch \r\n", false},
    {"an escaped tab", "DTSTART:20240301T100000\r\nSUMMARY:a\\tb\r\n", false},
    {"February 30", "DTSTART;VALUE=DATE:20240230\r\n", false},
    {"hour 25", "DTSTART:20240301T250000\r\n", false},
    {"a period", "DTSTART:20240301T100000\r\nRDATE;VALUE=PERIOD:20240302T100000Z/PT1H\r\n", false},
    {"an unknown parameter", "DTSTART:20240301T100000\r\nRRULE;X-A=1:FREQ=DAILY\r\n", false},
    {"a status in lower case", "DTSTART:20240301T100000\r\nSTATUS:cancelled\r\n", false},
    {"two starts", "DTSTART:20240301T100000\r\nDTSTART:20240302T100000\r\n", false},
    {"a sequence that is no number", "DTSTART:20240301T100000\r\nSEQUENCE:abc\r\n", false},
    {"a zone and Z", "DTSTART;TZID=Europe/Berlin:20240301T100000Z\r\n", false},
    {"a date written without VALUE=DATE", "DTSTART:20240301\r\n", false},
    {"an empty UID", "DTSTART:20240301T100000\r\nUID:\r\n", false},
    {"a rule libical cannot read", "DTSTART:20240301T100000\r\nRRULE:FREQ=SOMETIMES\r\n", false},
};

TEST(EventPropertiesTest, ThePlainReaderGivesWhatLibicalGivesOrLeavesItToLibical) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    const std::string text = Event(row.properties);
    const std::optional<EventProperties> plain = ReadPlainEvent(text);
    // Fails in both directions: when a doubtful form is taken, and when a common form is declined
    // and would quietly go to libical instead.
    EXPECT_EQ(plain.has_value(), row.plain);
    // Tests the result and not row.plain, so a row that was taken against expectation is still
    // compared, and a declined one is never dereferenced.
    if (plain) {
      EXPECT_EQ(Described(*plain), Described(ReadByLibical(text)));
    }
  }
}

}  // namespace
}  // namespace bn
