// The import of hand-written calendars in the shapes calendar programs
// write: one row for each way an event becomes reminders and for each
// reason it is skipped, each read under two zones.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "icalendar/CalendarImport.h"
#include "icalendar/IcalTestSupport.h"

namespace bn {
namespace {

// One VEVENT from its property lines.
std::string Event(const std::string& properties) {
  // The property lines must bring their own line ends, the last one included, or END:VEVENT would
  // be joined to it.
  return "BEGIN:VEVENT\r\n" + properties + "END:VEVENT\r\n";
}

// `head` goes in front of the first component, where calendar properties such as METHOD belong.
// The zone "Plus Three" is defined in each calendar and is always 3 hours ahead of UTC: its 10:00
// is 07:00 UTC and 08:00 in Berlin in winter.
std::string Calendar(const std::string& components, const std::string& head = "") {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + head +
         "BEGIN:VTIMEZONE\r\nTZID:Plus Three\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
         "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n" +
         components + "END:VCALENDAR\r\n";
}

// What an import makes of a calendar, one string each: the lines, then
// "skipped ..." and "approximated ..." as the command says them.
std::vector<std::string> Outcome(const CalendarImport& imported) {
  // The order is fixed: an error, the lines, the skipped events, the approximated ones. Expected
  // lists must follow it, so a skipped event comes after all lines even if it stood between two
  // kept ones.
  std::vector<std::string> out;
  if (!imported.error.empty()) out.push_back("error: " + imported.error);
  for (const std::string& line : icaltest::Strings(imported.lines)) out.push_back(line);
  imported.skipped.ForEach([&](std::string_view summary, std::string_view reason) {
    out.push_back("skipped \"" + std::string(summary) + "\": " + std::string(reason));
  });
  imported.approximated.ForEach([&](std::string_view summary, std::string_view reason) {
    out.push_back("approximated \"" + std::string(summary) + "\": " + std::string(reason));
  });
  return out;
}

using Lines = std::vector<std::string>;

struct Row {
  // The defaults let a row stop after its last value of interest. An empty `utc` means "as under
  // Berlin", so a row cannot say that nothing comes out under UTC alone.
  Row(const char* what, std::string components, Lines berlin, Lines utc = {},
      bool approximate = false, std::string head = {})
      : what(what),
        components(std::move(components)),
        berlin(std::move(berlin)),
        utc(std::move(utc)),
        approximate(approximate),
        head(std::move(head)) {}

  const char* what;
  std::string components;  // inside the calendar
  Lines berlin;            // under TZ=Europe/Berlin
  Lines utc;               // under TZ=UTC; empty: as under Berlin
  // Turns on the import's option to accept a near match in place of a skip, under both zones.
  bool approximate;
  std::string head;  // calendar properties (METHOD)
};

const std::string kDay = "DTSTART;VALUE=DATE:20210104\r\n";  // a Monday

void CheckRows(const std::vector<Row>& rows) {
  for (const char* zone : {"Europe/Berlin", "UTC"}) {
    // Set inside the loop, so the previous zone is restored before the next one is set.
    const icaltest::ScopedTimeZone scoped(zone);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + " under " + zone);
      ImportOptions options;
      options.approximate = row.approximate;
      // A fixed day keeps the approximation rows independent of the clock: which local time is
      // chosen, and the date named in the message, depend on it.
      options.today = DateToJulian(12, 20, 2026);
      // The first letter is enough to tell the two zones apart.
      const Lines& expected = zone[0] == 'U' && !row.utc.empty() ? row.utc : row.berlin;
      // The whole outcome is compared, so an unexpected extra line, skip or approximation fails
      // the row too.
      EXPECT_EQ(Outcome(ImportCalendar(Calendar(row.components, row.head), options)), expected);
    }
  }
}

// The expected lines have fixed columns: the flag ("T" with a time), the class letter, the key
// from column 3, the time from column 22 and the text from column 26. Timed events keep only their
// start, so the night shift and the three-day conference give one line each.
TEST(ImportTest, SingleEventsAndSpans) {
  // Some rows sit on limits. P24856D is 2,147,558,400 seconds, just over the 2,147,483,647 that a
  // signed 32-bit number holds. Berlin in 1850 kept local mean time, about 53 minutes ahead of
  // UTC, so 12:00 UTC becomes 1253. A duration includes the first day: P4D from 12/30/1992 ends on
  // 01/02/1993. 23:30 UTC on New Year's Eve is already 0030 on 01/01 in Berlin.
  CheckRows({
      {"a day", Event(kDay + "SUMMARY:Day\r\n"), {" O01042021               Day"}},
      {"a day, empty texts that libical refuses beside it",
       Event("DTSTART;VALUE=DATE:20200820\r\nSUMMARY:Dentist\r\nDESCRIPTION:\r\nLOCATION:\r\n"
             "URL;VALUE=URI:\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:soon\r\nEND:VALARM\r\n"),
       {" O08202020               Dentist"}},
      {"an empty summary", Event(kDay + "SUMMARY:\r\n"), {" O01042021               "}},
      {"no summary", Event(kDay), {" O01042021               "}},
      {"a floating time",
       Event("DTSTART:19930307T140500\r\nSUMMARY:Floating\r\n"),
       {"TO03071993           1405Floating"}},
      {"a time up to midnight",
       Event("DTSTART:19930307T220000\r\nDTEND:19930308T000000\r\nSUMMARY:Late\r\n"),
       {"TO03071993           2200Late"}},
      {"a night shift into the next day",
       Event("DTSTART:20210104T220000\r\nDTEND:20210105T020000\r\nSUMMARY:Night\r\n"),
       {"TO01042021           2200Night"}},
      {"a conference over three days",
       Event("DTSTART:20210104T090000\r\nDTEND:20210106T170000\r\nSUMMARY:Conference\r\n"),
       {"TO01042021           0900Conference"}},
      {"UTC in winter",
       Event("DTSTART:20200301T100000Z\r\nSUMMARY:UTC\r\n"),
       {"TO03012020           1100UTC"},
       {"TO03012020           1000UTC"}},
      {"New York in summer",
       Event("DTSTART;TZID=America/New_York:20200701T100000\r\nSUMMARY:NY\r\n"),
       {"TO07012020           1600NY"},
       {"TO07012020           1400NY"}},
      {"a zone behind a vendor's prefix",
       Event("DTSTART;TZID=/mozilla.org/20070129_1/America/New_York:20200701T100000\r\n"
             "SUMMARY:NY\r\n"),
       {"TO07012020           1600NY"},
       {"TO07012020           1400NY"}},
      {"a zone of the file",
       Event("DTSTART;TZID=Plus Three:20200301T100000\r\nSUMMARY:Own\r\n"),
       {"TO03012020           0800Own"},
       {"TO03012020           0700Own"}},
      {"UTC into the next local day",
       Event("DTSTART:20201231T233000Z\r\nSUMMARY:New year\r\n"),
       {"TO01012021           0030New year"},
       {"TO12312020           2330New year"}},
      {"a zoned time long ago",
       Event("DTSTART:18500601T120000Z\r\nSUMMARY:Old\r\n"),
       {"TO06011850           1253Old"},
       {"TO06011850           1200Old"}},
      {"a zoned time far ahead",
       Event("DTSTART:50000301T120000Z\r\nSUMMARY:Far\r\n"),
       {"TO03015000           1300Far"},
       {"TO03015000           1200Far"}},
      {"whole days",
       Event("DTSTART;VALUE=DATE:19921201\r\nDTEND;VALUE=DATE:19921225\r\nSUMMARY:Shop\r\n"),
       {" X12011992-12241992      Shop"}},
      {"whole days by a duration",
       Event("DTSTART;VALUE=DATE:19921230\r\nDURATION:P4D\r\nSUMMARY:Ski\r\n"),
       {" X12301992-01021993      Ski"}},
      {"a duration past what 32 bits of seconds hold",
       Event("DTSTART;VALUE=DATE:20200101\r\nDURATION:P24856D\r\nSUMMARY:Long\r\n"),
       {" X01012020-01192088      Long"}},
      {"a duration past the year 9999",
       Event("DTSTART;VALUE=DATE:20200101\r\nDURATION:P3000000D\r\nSUMMARY:Forever\r\n"),
       {"skipped \"Forever\": a date outside the years 100-9999"}},
  });
}

// A reminder repeats on one local day at one local time, so an endless rule can be imported only
// if neither shifts during the year. Several weekdays become one line each. Extra dates become
// one-time lines, but left-out or moved dates have no counterpart and lead to a skip or an
// approximation.
TEST(ImportTest, EndlessSeries) {
  // Monday 07:00 in Tokyo is Sunday 22:00 UTC all year, which fits one line. In Berlin it is
  // Sunday 23:00 in winter but Monday 00:00 in summer, so it is skipped there. Approximated from
  // 12/20/2026 it takes the winter time, and the 31 weeks of summer time give the 31 differences
  // in the message. February 28 at 22:00 in New York fails under both zones: it falls on March 1
  // in common years and on February 29 in leap years.
  CheckRows({
      {"yearly",
       Event("DTSTART;VALUE=DATE:19800704\r\nRRULE:FREQ=YEARLY;BYMONTH=7;BYMONTHDAY=4\r\n"
             "SUMMARY:Y\r\n"),
       {" Y0704                   Y"}},
      {"yearly on a leap day",
       Event("DTSTART:20000229T080000\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Leap\r\n"),
       {"TY0229               0800Leap"}},
      {"monthly",
       Event("DTSTART;VALUE=DATE:20210131\r\nRRULE:FREQ=MONTHLY;INTERVAL=1\r\nSUMMARY:M\r\n"),
       {" M31                     M"}},
      {"weekly",
       Event("DTSTART:20210106T090000\r\nRRULE:FREQ=WEEKLY;BYDAY=WE\r\nSUMMARY:Staff\r\n"),
       {"TKWednesday          0900Staff"}},
      {"weekly on several days",
       Event("DTSTART:20210104T073000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR\r\nSUMMARY:Gym\r\n"),
       {"TKMonday             0730Gym", "TKWednesday          0730Gym",
        "TKFriday             0730Gym"}},
      {"daily",
       Event("DTSTART:20210101T073000\r\nRRULE:FREQ=DAILY\r\nSUMMARY:Vitamins\r\n"),
       {"TD                   0730Vitamins"}},
      {"in the user's own zone",
       Event("DTSTART;TZID=Europe/Berlin:20210104T090000\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Own\r\n"),
       {"TKMonday             0900Own"},
       {"skipped \"Own\": in this time zone its occurrences fall on other days or at other "
        "times than one reminder's"}},
      {"Tokyo's Monday morning",
       Event("DTSTART;TZID=Asia/Tokyo:20240101T070000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\n"
             "SUMMARY:Tokyo\r\n"),
       {"skipped \"Tokyo\": in this time zone its occurrences fall on other days or at other "
        "times than one reminder's"},
       {"TKSunday             2200Tokyo"}},
      {"Tokyo's Monday morning, approximated",
       Event("DTSTART;TZID=Asia/Tokyo:20240101T070000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\n"
             "SUMMARY:Tokyo\r\n"),
       {"TKSunday             2300Tokyo",
        "approximated \"Tokyo\": imported at its local time from 12/20/2026; 31 occurrences a "
        "year then differ, and it is due on 31 days a year on which nothing happens"},
       {"TKSunday             2200Tokyo"},
       true},
      {"New York's 31st at night",
       Event("DTSTART;TZID=America/New_York:20240131T220000\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=31\r\n"
             "SUMMARY:NY\r\n"),
       {"skipped \"NY\": in this time zone its occurrences fall on other days or at other times "
        "than one reminder's"}},
      {"New York's Feb 28 at night",
       Event("DTSTART;TZID=America/New_York:20230228T220000\r\nRRULE:FREQ=YEARLY\r\n"
             "SUMMARY:NY\r\n"),
       {"skipped \"NY\": in this time zone its occurrences fall on other days or at other times "
        "than one reminder's"}},
      {"Auckland's March 1 morning",
       Event("DTSTART;TZID=Pacific/Auckland:20230301T080000\r\nRRULE:FREQ=YEARLY\r\n"
             "SUMMARY:NZ\r\n"),
       {"skipped \"NZ\": in this time zone its occurrences fall on other days or at other times "
        "than one reminder's"}},
      {"a whole day's rule does not move with the zone",
       Event("DTSTART;VALUE=DATE:20210103\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Church\r\n"),
       {" KSunday                 Church"}},
      {"an endless rule with its extra dates",
       Event(kDay + "RRULE:FREQ=MONTHLY\r\nRDATE;VALUE=DATE:20210110\r\nSUMMARY:Extra\r\n"),
       {" M04                     Extra", " O01102021               Extra"}},
      {"left-out dates of an endless series",
       Event(kDay + "RRULE:FREQ=DAILY\r\nEXDATE;VALUE=DATE:20210105,20210106\r\n"
                    "EXDATE;VALUE=DATE:20210107\r\nSUMMARY:Pill\r\n"),
       {"skipped \"Pill\": repeats forever with 3 dates left out"}},
      {"left-out dates of an endless series, approximated",
       Event(kDay + "RRULE:FREQ=DAILY\r\nEXDATE;VALUE=DATE:20210105\r\nSUMMARY:Pill\r\n"),
       {" D                       Pill",
        "approximated \"Pill\": imported as its rule, which brings back 1 date left out on their "
        "old days"},
       {},
       true},
      {"a moved occurrence of an endless series",
       Event("UID:m\r\n" + kDay + "RRULE:FREQ=WEEKLY\r\nSUMMARY:Team\r\n") +
           Event("UID:m\r\nRECURRENCE-ID;VALUE=DATE:20210111\r\nDTSTART;VALUE=DATE:20210112\r\n"
                 "SUMMARY:Team\r\n"),
       {"skipped \"Team\": repeats forever with 1 date moved"}},
  });
}

// A series that ends is written out as its dates, one line each, so zones, ordinal weekdays and
// left-out dates that an endless rule could not carry are no obstacle. Whole days in a row become
// a single span instead.
TEST(ImportTest, SeriesThatEnd) {
  // The course at 18:00 in New York falls on 0000 of the next day in Berlin, hence 01/05 and not
  // 01/04. The camp runs from 01/04 to 01/08: the 5th is left out, the 6th moves to the 10th and
  // the 7th is cancelled, so the 4th, 8th and 10th remain. COUNT=1001 is one more than the limit,
  // and a year of minutes, over 525,000 of them, gives the same reason.
  CheckRows({
      {"daily whole days with a count",
       Event(kDay + "RRULE:FREQ=DAILY;COUNT=5\r\nSUMMARY:Five\r\n"),
       {" X01042021-01082021      Five"}},
      {"daily whole days until a day",
       Event(kDay + "RRULE:FREQ=DAILY;UNTIL=20210301\r\nSUMMARY:Until\r\n"),
       {" X01042021-03012021      Until"}},
      {"a weekly series that ends",
       Event("DTSTART;TZID=America/New_York:20210104T180000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n"
             "SUMMARY:Course\r\n"),
       {"TO01052021           0000Course", "TO01122021           0000Course",
        "TO01192021           0000Course"},
       {"TO01042021           2300Course", "TO01112021           2300Course",
        "TO01182021           2300Course"}},
      {"the first Monday, three times",
       Event(kDay + "RRULE:FREQ=MONTHLY;BYDAY=1MO;COUNT=3\r\nSUMMARY:First\r\n"),
       {" O01042021               First", " O02012021               First",
        " O03012021               First"}},
      {"dates of its own",
       Event(kDay + "RDATE;VALUE=DATE:20210110,20210201\r\nSUMMARY:And\r\n"),
       {" O01042021               And", " O01102021               And",
        " O02012021               And"}},
      {"a finite series with a left-out, a moved and a cancelled date",
       Event("UID:f\r\nDTSTART:20210104T090000\r\nRRULE:FREQ=DAILY;COUNT=5\r\n"
             "EXDATE:20210105T090000\r\nSUMMARY:Camp\r\n") +
           Event("UID:f\r\nRECURRENCE-ID:20210106T090000\r\nDTSTART:20210110T140000\r\n"
                 "SUMMARY:Camp moved\r\n") +
           Event("UID:f\r\nRECURRENCE-ID:20210107T090000\r\nSTATUS:CANCELLED\r\n"
                 "DTSTART:20210107T090000\r\nSUMMARY:Camp\r\n"),
       {"TO01042021           0900Camp", "TO01082021           0900Camp",
        "TO01102021           1400Camp moved"}},
      {"a changed occurrence whose series is not in the file",
       Event("UID:lone\r\nRECURRENCE-ID;VALUE=DATE:20210106\r\nDTSTART;VALUE=DATE:20210107\r\n"
             "SUMMARY:Moved\r\n"),
       {" O01072021               Moved"}},
      {"too many dates",
       Event(kDay + "RRULE:FREQ=DAILY;COUNT=1001\r\nDTEND;VALUE=DATE:20210106\r\n"
                    "SUMMARY:Many\r\n"),
       {"skipped \"Many\": more than 1,000 dates"}},
      {"a series past counting",
       Event("DTSTART:20210104T090000\r\nRRULE:FREQ=MINUTELY;UNTIL=20220104T090000\r\n"
             "SUMMARY:Tick\r\n"),
       {"skipped \"Tick\": more than 1,000 dates"}},
      {"every date left out",
       Event(kDay + "RRULE:FREQ=DAILY;COUNT=1\r\nEXDATE;VALUE=DATE:20210104\r\n"
                    "SUMMARY:None\r\n"),
       {"skipped \"None\": no date left on which it happens"}},
  });
}

// Events with the same UID are versions of one another, and the highest SEQUENCE wins; an event
// without one loses to SEQUENCE:1. A changed occurrence is compared with other versions of the
// same occurrence, not with its series. If the winning version is cancelled, older versions do not
// come back.
TEST(ImportTest, VersionsAndCancellations) {
  // Cut to 32 bits, 4294967297 would become 1 and 4294967296 would become 0, and the event with
  // SEQUENCE 7 would win. The last row closes the calendar that Calendar() opened and begins two
  // more, so METHOD:CANCEL has to apply to the middle one alone.
  CheckRows({
      {"the highest SEQUENCE counts, wherever it stands",
       Event("UID:v\r\nSEQUENCE:2\r\n" + kDay + "SUMMARY:Third\r\n") +
           Event("UID:v\r\nSEQUENCE:0\r\n" + kDay + "SUMMARY:First\r\n") +
           Event("UID:v\r\nSEQUENCE:1\r\n" + kDay + "SUMMARY:Second\r\n"),
       {" O01042021               Third"}},
      {"a changed occurrence counts in its highest version, before or after its series",
       Event("UID:w\r\nSEQUENCE:1\r\nRECURRENCE-ID:20210105T090000\r\n"
             "DTSTART:20210110T140000\r\nSUMMARY:Late\r\n") +
           Event("UID:w\r\nDTSTART:20210104T090000\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
                 "SUMMARY:Camp\r\n") +
           Event("UID:w\r\nRECURRENCE-ID:20210105T090000\r\nDTSTART:20210109T140000\r\n"
                 "SUMMARY:Early\r\n"),
       {"TO01042021           0900Camp", "TO01062021           0900Camp",
        "TO01102021           1400Late"}},
      {"changed occurrences find their own series among others; one without its series "
       "stands alone",
       [] {
         // Built by a lambda called on the spot, so that the four similar groups need not be
         // written out.
         std::string events;
         for (const char* name : {"Ann", "Bob", "Cy", "Di"}) {
           // Each name is a UID of its own with the same dates and times. A change matched by its
           // time alone would end up in the wrong series.
           const std::string uid = std::string("UID:") + name + "\r\n";
           // The series gives 01/04 and 01/05 at 0900, and the change moves the second to 1500.
           // The third event has a RECURRENCE-ID, but no series shares its UID, so it is imported
           // as a single date.
           events += Event(uid + "DTSTART:20210104T090000\r\nRRULE:FREQ=DAILY;COUNT=2\r\n"
                                 "SUMMARY:" + name + "\r\n") +
                     Event(uid + "RECURRENCE-ID:20210105T090000\r\n"
                                 "DTSTART:20210105T150000\r\nSUMMARY:" + name + " late\r\n") +
                     Event(std::string("UID:alone ") + name +
                           "\r\nRECURRENCE-ID:20210106T090000\r\n"
                           "DTSTART:20210106T100000\r\nSUMMARY:" + name + " alone\r\n");
         }
         return events;
       }(),
       {"TO01042021           0900Ann", "TO01052021           1500Ann late",
        "TO01062021           1000Ann alone", "TO01042021           0900Bob",
        "TO01052021           1500Bob late", "TO01062021           1000Bob alone",
        "TO01042021           0900Cy", "TO01052021           1500Cy late",
        "TO01062021           1000Cy alone", "TO01042021           0900Di",
        "TO01052021           1500Di late", "TO01062021           1000Di alone"}},
      {"a SEQUENCE beyond 32 bits still counts as the highest",
       Event("UID:big\r\nSEQUENCE:4294967297\r\n" + kDay + "SUMMARY:Highest\r\n") +
           Event("UID:big\r\nSEQUENCE:4294967296\r\n" + kDay + "SUMMARY:High\r\n") +
           Event("UID:big\r\nSEQUENCE:7\r\n" + kDay + "SUMMARY:Low\r\n"),
       {" O01042021               Highest"}},
      {"a cancelled later version removes",
       Event("UID:c\r\n" + kDay + "SUMMARY:Lunch\r\n") +
           Event("UID:c\r\nSEQUENCE:1\r\nSTATUS:CANCELLED\r\n" + kDay + "SUMMARY:Lunch\r\n"),
       {"skipped \"Lunch\": cancelled"}},
      {"a cancelling calendar adds nothing",
       Event("UID:x\r\n" + kDay + "SUMMARY:Call off\r\n"),
       {"skipped \"Call off\": cancelled"},
       {},
       false,
       "METHOD:CANCEL\r\n"},
      {"a cancelling calendar after another in the same file cancels its own events only",
       Event("UID:y\r\n" + kDay + "SUMMARY:Kept\r\n") +
           "END:VCALENDAR\r\nBEGIN:VCALENDAR\r\nVERSION:2.0\r\nMETHOD:CANCEL\r\n" +
           Event("UID:z\r\n" + kDay + "SUMMARY:Called off\r\n") +
           "END:VCALENDAR\r\nBEGIN:VCALENDAR\r\nVERSION:2.0\r\n" +
           Event("UID:zz\r\n" + kDay + "SUMMARY:Kept too\r\n"),
       {" O01042021               Kept", " O01042021               Kept too",
        "skipped \"Called off\": cancelled"}},
  });
}

// The reasons are compared word for word. They do not depend on the zone, so the rows leave the
// UTC column empty.
TEST(ImportTest, ReasonsToSkip) {
  // "soon" cannot be read as a date at all, while 20200230 can be read but does not exist; the two
  // have different reasons. The first Monday is skipped here because it repeats forever, whereas
  // the same rule with COUNT=3 becomes three dates. A daily line has no key, so without a text it
  // would hold nothing but its class. The escape byte in a summary is shown as "?", so the message
  // cannot change the terminal's colors.
  CheckRows({
      {"a to-do", "BEGIN:VTODO\r\nSUMMARY:Call\r\nEND:VTODO\r\n", {"skipped \"Call\": a to-do"}},
      {"a journal entry",
       "BEGIN:VJOURNAL\r\nSUMMARY:Notes\r\nEND:VJOURNAL\r\n",
       {"skipped \"Notes\": a journal entry"}},
      {"an unknown component",
       "BEGIN:X-THING\r\nSUMMARY:Odd\r\nEND:X-THING\r\n",
       {"skipped \"Odd\": not an event"}},
      {"an interval",
       Event(kDay + "RRULE:FREQ=WEEKLY;INTERVAL=2\r\nSUMMARY:Fortnight\r\n"),
       {"skipped \"Fortnight\": an interval"}},
      {"an ordinal weekday for ever",
       Event(kDay + "RRULE:FREQ=MONTHLY;BYDAY=1MO\r\nSUMMARY:First Monday\r\n"),
       {"skipped \"First Monday\": a repetition rule that reminders cannot express"}},
      {"hourly for ever",
       Event("DTSTART:20210104T090000\r\nRRULE:FREQ=HOURLY\r\nSUMMARY:H\r\n"),
       {"skipped \"H\": repeats more often than daily"}},
      {"two rules",
       Event(kDay + "RRULE:FREQ=DAILY\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Two\r\n"),
       {"skipped \"Two\": several repetition rules"}},
      {"days at each repetition",
       Event(kDay + "DURATION:P2D\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Festival\r\n"),
       {"skipped \"Festival\": several days at each repetition"}},
      {"an unknown zone",
       Event("DTSTART;TZID=Nowhere/Land:20210104T090000\r\nSUMMARY:Lost\r\n"),
       {"skipped \"Lost\": an unknown time zone"}},
      {"a zone that repeats every minute",
       "BEGIN:VTIMEZONE\r\nTZID:Spin\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
       "RRULE:FREQ=MINUTELY\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:STANDARD\r\n"
       "END:VTIMEZONE\r\n" +
           Event("DTSTART;TZID=Spin:20210104T090000\r\nSUMMARY:Spun\r\n"),
       {"skipped \"Spun\": a time zone whose rules repeat more often than monthly"}},
      {"no start", Event("SUMMARY:Undated\r\n"), {"skipped \"Undated\": no start"}},
      {"a start that cannot be read",
       Event("DTSTART:soon\r\nSUMMARY:Dentist\r\n"),
       {"skipped \"Dentist\": DTSTART cannot be read"}},
      {"an end that cannot be read",
       Event(kDay + "DTEND:soon\r\nSUMMARY:Soon\r\n"),
       {"skipped \"Soon\": DTEND cannot be read"}},
      {"a rule that cannot be read",
       Event(kDay + "RRULE:FREQ=SOMETIMES\r\nSUMMARY:R\r\n"),
       {"skipped \"R\": RRULE cannot be read"}},
      {"February 30",
       Event("DTSTART;VALUE=DATE:20200230\r\nSUMMARY:Feb\r\n"),
       {"skipped \"Feb\": DTSTART is no real date or time"}},
      {"month 13",
       Event("DTSTART;VALUE=DATE:20201301\r\nSUMMARY:Month\r\n"),
       {"skipped \"Month\": DTSTART is no real date or time"}},
      {"hour 25",
       Event("DTSTART:19930307T250000\r\nSUMMARY:Odd\r\n"),
       {"skipped \"Odd\": DTSTART is no real date or time"}},
      {"a year the date fields do not take",
       Event("DTSTART;VALUE=DATE:00500101\r\nSUMMARY:Old\r\n"),
       {"skipped \"Old\": a date outside the years 100-9999"}},
      {"cancelled",
       Event(kDay + "STATUS:CANCELLED\r\nSUMMARY:Off\r\n"),
       {"skipped \"Off\": cancelled"}},
      {"a daily reminder without text",
       Event(kDay + "RRULE:FREQ=DAILY\r\n"),
       {"skipped \"\": a daily reminder needs a text"}},
      {"a summary's escape byte stays out",
       "BEGIN:VTODO\r\nSUMMARY:\x1b[31mred\r\nEND:VTODO\r\n",
       {"skipped \"?[31mred\": a to-do"}},
  });
}

TEST(ImportTest, TextsAreKeptAsWellAsCodePage437Allows) {
  const icaltest::ScopedTimeZone berlin("Europe/Berlin");
  // `changed` tells whether the import should count the text as altered. Undoing iCalendar's
  // backslash escapes, or storing a character that code page 437 has, is no change.
  struct Case {
    std::string summary;  // as written in the calendar
    std::string text;     // as stored
    bool changed;
  };
  // 60 letters bring the cases close to the limit of 65 bytes. With "bcdef" the text is exactly 65
  // long and stays whole. With " bcdefghij" it is 71 long and is cut back to the blank, which
  // leaves the 60 letters.
  const std::string a60(60, 'a');
  // A line break or tab becomes a blank, and typographic dashes and quotes become plain ones.
  // Other characters that cannot be stored give one "?" each, not one per UTF-8 byte. The word of
  // 60,000 letters has no blank to cut at, so it is cut at 65.
  const std::vector<Case> cases = {
      {"Caf\u00e9 \u2591 \\, \\; \\\\", "Caf\x82 \xb0 , ; \\", false},
      {"Two\\nlines\\tand a tab", "Two lines and a tab", true},
      {"Dashes \u2013 \u2014 and \u2018quotes\u2019 \u201cdouble\u201d",
       "Dashes - - and 'quotes' \"double\"", true},
      {"Sun \u263c moon \u65e5", "Sun ? moon ?", true},
      {a60 + " bcdefghij", a60, true},
      {std::string(60000, 'a') + "\u00e9", std::string(65, 'a'), true},
      {a60 + "bcdef", a60 + "bcdef", false},
  };
  std::string components;
  // The events go into one calendar without a UID. They must not be taken for versions of one
  // another, or lines would be missing.
  for (const Case& c : cases) components += Event(kDay + "SUMMARY:" + c.summary + "\r\n");
  const CalendarImport imported = ImportCalendar(Calendar(components));
  const std::vector<std::string> lines = icaltest::Strings(imported.lines);
  // Lines and cases are matched by index below, so a missing line has to stop the test here.
  ASSERT_EQ(lines.size(), cases.size());
  std::size_t changed = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The stored text is taken back out of the line by the reader of reminder files. The message
    // is cut to 80 bytes because one summary has over 60,000.
    EXPECT_EQ(ParseReminderLine(lines[i]).text, cases[i].text) << cases[i].summary.substr(0, 80);
    changed += cases[i].changed ? 1 : 0;
  }
  // Counts events, not altered characters: five of the seven cases are marked as changed.
  EXPECT_EQ(imported.textsChanged, changed);
}

TEST(ImportTest, TextThatIsNoCalendarIsAnError) {
  // Most of the broken texts are made from this one. The last line of the test checks that it
  // imports without an error, so the errors above come from the damage alone.
  const std::string good = Calendar(Event("DTSTART;VALUE=DATE:19930307\r\nSUMMARY:x\r\n"));
  std::string nested = "BEGIN:VCALENDAR\r\n";
  // A reader that called itself for each open component would go 20,000 levels deep. The nesting
  // has to end in an error, not in an exhausted stack.
  for (int i = 0; i < 20000; ++i) nested += "BEGIN:VEVENT\r\n";
  // The binary case gives its length of 10 because it holds zero bytes, which would otherwise end
  // the string. Its literal is split after \x7f, since the E that follows would be read as another
  // hex digit. The line of 70,000 letters is refused, while the summary of 60,000 in the test
  // above is still accepted.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"plain text", "Dear diary,\r\ntoday nothing happened.\r\n"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"cut before its last END", good.substr(0, good.rfind("END:VCALENDAR"))},
      {"an END before its BEGIN", "END:VEVENT\r\n" + good.substr(0, good.rfind("END:VEVENT"))},
      {"an END of another component",
       good.substr(0, good.rfind("END:VEVENT")) + "END:VTODO\r\nEND:VCALENDAR\r\n"},
      {"binary", std::string("\x7f"
                             "ELF\x02\x01\x01\0\0\0",
                             10) +
                     good},
      {"an event outside any calendar", Event("DTSTART;VALUE=DATE:19930307\r\n")},
      {"nested without end", nested},
      {"a line too long to be meant for people",
       Calendar(
           Event("DTSTART;VALUE=DATE:19930307\r\nSUMMARY:" + std::string(70000, 'a') + "\r\n"))},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    const CalendarImport imported = ImportCalendar(text);
    EXPECT_NE(imported.error, "");
    // Nothing may be imported in part: the calendar cut before its last END still holds a complete
    // event, and even that must not come through.
    EXPECT_TRUE(imported.lines.Empty());
  }
  EXPECT_EQ(ImportCalendar(good).error, "");
}

// Lines are matched one for one: a line in the file accounts for a single equal line of the
// import. Two equal reminders in the import are therefore not reduced to one unless the file holds
// one of them.
TEST(ImportTest, LinesAlreadyInTheFileAreNotAddedAgain) {
  const auto joined = [](const std::vector<std::string>& lines) {
    JoinedLines out;
    for (const std::string& line : lines) out.Add(line);
    return out;
  };
  const std::string dentist = " O03071993               Dentist";
  const std::string shop = " X12011992-12241992      Shop";
  const std::string newYear = " Y0101                   New Year's Day";
  // Unlike the others this one has its line end, because it is used as file content and not as an
  // imported line.
  const std::string newYearHoliday = " P0101                   New Year's Day\r\n";
  struct Case {
    const char* what;
    // `file` is the raw content with its line ends; `imported` and `added` hold lines without
    // them. `added` is what must remain, in the order of the import.
    std::string file;
    std::vector<std::string> imported;
    std::vector<std::string> added;
  };
  // With two Dentist lines in the file, three imported ones leave one. Line ends do not matter:
  // "\n" alone, or none after the last line, still matches. Blanks do, so a line with one more at
  // its end is another line. A holiday line stands in for the untimed yearly line that its export
  // turns into, but not for one with a time, and a yearly line in the file is used up as well: of
  // three imported, one remains.
  const std::vector<Case> cases = {
      {"into an empty file", "", {dentist, dentist}, {dentist, dentist}},
      {"one of two already there", dentist + "\r\n", {dentist, dentist, shop}, {dentist, shop}},
      {"a line that differs in one blank", dentist + " \r\n", {dentist}, {dentist}},
      {"a file edited on Linux", shop + "\n" + dentist, {dentist, shop}, {}},
      {"a file that holds a line twice takes two of it",
       dentist + "\r\n" + shop + "\r\n" + dentist + "\r\n",
       {dentist, dentist, dentist},
       {dentist}},
      {"a line that only starts as one of the file's",
       dentist + "s\r\n" + dentist.substr(0, 30),
       {dentist},
       {dentist}},
      {"an exported holiday",
       newYearHoliday,
       {newYear, "TY0101               0900New Year's Day"},
       {"TY0101               0900New Year's Day"}},
      {"a holiday line accounts for one yearly line, after the yearly lines themselves",
       newYear + "\r\n" + newYearHoliday,
       {newYear, newYear, newYear},
       {newYear}},
      {"a holiday line is no other kind of line",
       newYearHoliday,
       {" O0101                   New Year's Day", " M01                     New Year's Day"},
       {" O0101                   New Year's Day", " M01                     New Year's Day"}},
  };
  // A small file is looked up one way, a large one the other: each case
  // again after lines of the file that match nothing, over a megabyte.
  std::string large;
  // At 32 to 36 bytes a line this comes to about 1.4 million bytes.
  for (int i = 0; i < 40000; ++i)
    large += " O01011999               pad " + std::to_string(i) + "\r\n";
  for (const Case& c : cases) {
    for (const std::string& before : {std::string(), large}) {
      SCOPED_TRACE(std::string(c.what) + (before.empty() ? "" : ", in a large file"));
      // The import is joined anew for each pass, as the call takes its lines over. The padding
      // goes in front, so the lines that matter stand at the very end of the large file.
      const NewEntries fresh = DropEntriesAlreadyThere(joined(c.imported), before + c.file);
      EXPECT_EQ(icaltest::Strings(fresh.lines), c.added);
      EXPECT_EQ(fresh.lines.Count(), c.added.size());
      // Lines dropped and lines kept must add up to the lines imported.
      EXPECT_EQ(fresh.alreadyThere, c.imported.size() - c.added.size());
    }
  }
}

// An import too large to hold waits in a temporary file, and is looked up
// from there: each text twice among the import's lines, one of three in the
// file once, in the other order, so that no line is read back where the
// last one was. The same where no temporary file can be made.
TEST(ImportTest, ManyLinesAreFoundInALargeFileWhereverTheyWait) {
  constexpr int kTexts = 50000;
  // The number makes each text unique, so a match can only come from the same index.
  const auto line = [](int i) { return " O01011999               Line " + std::to_string(i); };
  std::string file;
  // The file is filled from the highest number down, the reverse of the import's order.
  for (int i = kTexts - 1; i >= 0; --i) {
    if (i % 3 == 0) file += line(i) + "\r\n";
    // These lines differ in date and text from what is imported. They stand between the matching
    // ones and make the file larger.
    file += " O02021999               not imported " + std::to_string(i) + "\r\n";
  }
  std::vector<std::string> expected;
  for (int copy = 0; copy < 2; ++copy) {
    for (int i = 0; i < kTexts; ++i) {
      // The file accounts for one of two equal lines, and the first one is dropped. So the first
      // copy loses the multiples of 3 while the second stays complete, which leaves 83,333 of
      // 100,000 lines.
      if (copy == 1 || i % 3 != 0) expected.push_back(line(i));
    }
  }
  const char* oldTmp = std::getenv("TMPDIR");
  // The value is copied because setenv may overwrite the memory that getenv pointed to. Later the
  // pointer is only compared with null, to tell whether TMPDIR was set at all.
  const std::string keptTmp = oldTmp != nullptr ? oldTmp : "";
  for (const bool aside : {true, false}) {
    SCOPED_TRACE(aside ? "lines put aside" : "lines held");
    // Must come before the lines are added, since a temporary file is made while they pile up.
    if (!aside) setenv("TMPDIR", "/no such folder", 1);
    JoinedLines imported;
    for (int copy = 0; copy < 2; ++copy) {
      for (int i = 0; i < kTexts; ++i) imported.Add(line(i));
    }
    std::string holder;
    // Proves that the pass really takes the route it is meant for: several pieces and a filled
    // holder show that lines were put aside. Without this both passes could test the same route
    // unnoticed.
    ASSERT_EQ(imported.Pieces(holder).size() > 1 && !holder.empty(), aside);
    const NewEntries fresh = DropEntriesAlreadyThere(std::move(imported), file);
    // The multiples of 3 from 0 to 49,998 number 16,667, and 50,002 / 3 rounded down gives the
    // same.
    EXPECT_EQ(fresh.alreadyThere, static_cast<std::size_t>((kTexts + 2) / 3));
    EXPECT_EQ(icaltest::Strings(fresh.lines), expected);
    // Checked after the lines were read, because reading them back is where an error would turn
    // up.
    EXPECT_EQ(fresh.lines.ReadFailed(), 0);
    // Puts TMPDIR back as it was, or removes it if it was not set, so that later tests do not
    // inherit the missing folder.
    oldTmp != nullptr ? setenv("TMPDIR", keptTmp.c_str(), 1) : unsetenv("TMPDIR");
  }
}

}  // namespace
}  // namespace bn
