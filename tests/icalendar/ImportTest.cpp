// The import of a hand-written calendar: one event for each way an event
// becomes a reminder and for each reason it is skipped, zones included.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "icalendar/CalendarImport.h"
#include "icalendar/IcalTestSupport.h"

namespace bn {
namespace {

// One VEVENT from its property lines.
std::string Event(const std::string& properties) {
  return "BEGIN:VEVENT\r\n" + properties + "END:VEVENT\r\n";
}

std::string Calendar(const std::string& components) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
         "BEGIN:VTIMEZONE\r\nTZID:Plus Three\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
         "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n" +
         components + "END:VCALENDAR\r\n";
}

std::vector<std::string> Lines(const CalendarImport& imported) {
  std::vector<std::string> lines;
  for (const ReminderEntry& entry : imported.entries) lines.push_back(JoinReminderEntry(entry));
  return lines;
}

TEST(ImportTest, EachEventThatRemindersCanExpressBecomesItsLine) {
  const icaltest::ScopedTimeZone berlin("Europe/Berlin");
  struct Case {
    const char* what;
    std::string properties;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"a day", "DTSTART;VALUE=DATE:19930307\r\nSUMMARY:Day\r\n", " O03071993               Day"},
      {"a day with its end",
       "DTSTART;VALUE=DATE:19930307\r\nDTEND;VALUE=DATE:19930308\r\nSUMMARY:Day\r\n",
       " O03071993               Day"},
      {"a floating time", "DTSTART:19930307T140500\r\nSUMMARY:Floating\r\n",
       "TO03071993           1405Floating"},
      {"a time with an hour's end",
       "DTSTART:19930307T090000\r\nDTEND:19930307T100000\r\nSUMMARY:Hour\r\n",
       "TO03071993           0900Hour"},
      {"a time up to midnight",
       "DTSTART:19930307T220000\r\nDTEND:19930308T000000\r\nSUMMARY:Late\r\n",
       "TO03071993           2200Late"},
      {"a time past midnight, as libical reads it", "DTSTART:19930307T250000\r\nSUMMARY:Odd\r\n",
       "TO03081993           0100Odd"},
      {"UTC in winter", "DTSTART:20200301T100000Z\r\nSUMMARY:UTC\r\n",
       "TO03012020           1100UTC"},
      {"New York in summer", "DTSTART;TZID=America/New_York:20200701T100000\r\nSUMMARY:NY\r\n",
       "TO07012020           1600NY"},
      {"a zone of the file", "DTSTART;TZID=Plus Three:20200301T100000\r\nSUMMARY:Own zone\r\n",
       "TO03012020           0800Own zone"},
      {"UTC into the next local day", "DTSTART:20201231T233000Z\r\nSUMMARY:New year\r\n",
       "TO01012021           0030New year"},
      {"whole days", "DTSTART;VALUE=DATE:19921201\r\nDTEND;VALUE=DATE:19921225\r\nSUMMARY:Shop\r\n",
       " X12011992-12241992      Shop"},
      {"whole days by a duration", "DTSTART;VALUE=DATE:19921230\r\nDURATION:P4D\r\nSUMMARY:Ski\r\n",
       " X12301992-01021993      Ski"},
      {"yearly",
       "DTSTART;VALUE=DATE:19800704\r\nRRULE:FREQ=YEARLY;BYMONTH=7;BYMONTHDAY=4\r\nSUMMARY:Y\r\n",
       " Y0704                   Y"},
      {"yearly from its start", "DTSTART:20000229T080000\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Leap\r\n",
       "TY0229               0800Leap"},
      {"monthly",
       "DTSTART;VALUE=DATE:20210115\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=15\r\nSUMMARY:M\r\n",
       " M15                     M"},
      {"monthly, interval spelt out",
       "DTSTART;VALUE=DATE:20210131\r\nRRULE:FREQ=MONTHLY;INTERVAL=1\r\nSUMMARY:M\r\n",
       " M31                     M"},
      {"weekly", "DTSTART:20210106T090000\r\nRRULE:FREQ=WEEKLY;BYDAY=WE\r\nSUMMARY:Staff\r\n",
       "TKWednesday          0900Staff"},
      {"weekly from its start",
       "DTSTART;VALUE=DATE:20210103\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Church\r\n",
       " KSunday                 Church"},
      {"weekly, the zone moves the weekday",
       "DTSTART:20210106T233000Z\r\nRRULE:FREQ=WEEKLY;BYDAY=WE\r\nSUMMARY:Late\r\n",
       "TKThursday           0030Late"},
      {"daily", "DTSTART:20210101T073000\r\nRRULE:FREQ=DAILY\r\nSUMMARY:Vitamins\r\n",
       "TD                   0730Vitamins"},
      {"a summary in code page 437, the rest as ?",
       "DTSTART;VALUE=DATE:19930102\r\nSUMMARY:Caf\u00e9 \u2591 \u65e5\u263a\\, \\; \\n.\r\n",
       " O01021993               Caf\x82 \xb0 ??, ; ?."},
      {"a long summary cut to 65 characters",
       "DTSTART;VALUE=DATE:19930103\r\nSUMMARY:" + std::string(60000, 'a') + "\u00e9\r\n",
       " O01031993               " + std::string(65, 'a')},
      {"no summary", "DTSTART;VALUE=DATE:19930104\r\n", " O01041993               "},
  };
  std::string components;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    components += Event(c.properties);
    expected.push_back(c.line);
  }
  const CalendarImport imported = ImportCalendar(Calendar(components));
  EXPECT_EQ(imported.error, "");
  EXPECT_EQ(imported.skipped, std::vector<SkippedComponent>{});
  const std::vector<std::string> lines = Lines(imported);
  ASSERT_EQ(lines.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << cases[i].what;
}

TEST(ImportTest, WhatRemindersCannotExpressIsSkippedWithItsReason) {
  const icaltest::ScopedTimeZone berlin("Europe/Berlin");
  struct Case {
    std::string component;
    std::string skipped;
  };
  const std::string day = "DTSTART;VALUE=DATE:20210104\r\n";
  const std::vector<Case> cases = {
      {"BEGIN:VTODO\r\nSUMMARY:Call\r\nEND:VTODO\r\n", "\"Call\": a to-do"},
      {"BEGIN:VJOURNAL\r\nSUMMARY:Notes\r\nEND:VJOURNAL\r\n", "\"Notes\": a journal entry"},
      {Event(day + "RRULE:FREQ=WEEKLY;INTERVAL=2\r\nSUMMARY:Fortnight\r\n"),
       "\"Fortnight\": an interval"},
      {Event(day + "RRULE:FREQ=DAILY;COUNT=5\r\nSUMMARY:Five\r\n"), "\"Five\": an end"},
      {Event(day + "RRULE:FREQ=DAILY;UNTIL=20210301\r\nSUMMARY:Until\r\n"), "\"Until\": an end"},
      {Event(day + "RRULE:FREQ=WEEKLY;BYDAY=MO,WE\r\nSUMMARY:Two days\r\n"),
       "\"Two days\": several weekdays"},
      {Event(day + "RRULE:FREQ=WEEKLY;BYDAY=TU\r\nSUMMARY:Other day\r\n"),
       "\"Other day\": a repetition rule that reminders cannot express"},
      {Event(day + "RRULE:FREQ=MONTHLY;BYDAY=1MO\r\nSUMMARY:First Monday\r\n"),
       "\"First Monday\": a repetition rule that reminders cannot express"},
      {Event(day + "RRULE:FREQ=MONTHLY;BYMONTHDAY=-1\r\nSUMMARY:Last day\r\n"),
       "\"Last day\": a repetition rule that reminders cannot express"},
      {Event("DTSTART:20210104T090000\r\nRRULE:FREQ=HOURLY\r\nSUMMARY:Hourly\r\n"),
       "\"Hourly\": repeats more often than daily"},
      {Event(day + "RRULE:FREQ=DAILY\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Two rules\r\n"),
       "\"Two rules\": several repetition rules"},
      {Event(day + "RRULE:FREQ=DAILY\r\nEXDATE;VALUE=DATE:20210105\r\nSUMMARY:Not Tuesday\r\n"),
       "\"Not Tuesday\": exceptions"},
      {Event(day + "RDATE;VALUE=DATE:20210110\r\nSUMMARY:And Sunday\r\n"),
       "\"And Sunday\": exceptions"},
      {Event("UID:changed\r\n" + day + "RRULE:FREQ=DAILY\r\nSUMMARY:Master\r\n"),
       "\"Master\": exceptions"},
      {Event("UID:changed\r\nRECURRENCE-ID;VALUE=DATE:20210106\r\n"
             "DTSTART;VALUE=DATE:20210107\r\nSUMMARY:Moved\r\n"),
       "\"Moved\": a changed occurrence of a repeating event"},
      {Event("DTSTART:20210104T090000\r\nDTEND:20210106T170000\r\nSUMMARY:Conference\r\n"),
       "\"Conference\": a time over several days"},
      {Event(day + "DURATION:P2D\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Festival\r\n"),
       "\"Festival\": several days at each repetition"},
      {Event("DTSTART;TZID=Nowhere/Land:20210104T090000\r\nSUMMARY:Lost\r\n"),
       "\"Lost\": an unknown time zone"},
      {Event("SUMMARY:Undated\r\n"), "\"Undated\": no start"},
      {Event(day + "STATUS:CANCELLED\r\nSUMMARY:Off\r\n"), "\"Off\": cancelled"},
      {Event(day + "RRULE:FREQ=DAILY\r\n"), "\"\": a daily reminder needs a text"},
      {Event(day + "DTEND:soon\r\nSUMMARY:Soon\r\n"), "\"Soon\": a property that cannot be read"},
      {Event(day + "SUMMARY:\x1b[31mred\u2591\u263a\r\n"), "\"?[31mred\xb0?\": a to-do"},
  };
  std::string components;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    components += c.component;
    expected.push_back(c.skipped);
  }
  // The last case is only there for its summary: the escape byte is "?"
  // there too, as in a stored text.
  components.replace(components.rfind("BEGIN:VEVENT"), 12, "BEGIN:VTODO");
  components.replace(components.rfind("END:VEVENT"), 10, "END:VTODO");
  const CalendarImport imported = ImportCalendar(Calendar(components));
  EXPECT_EQ(imported.error, "");
  EXPECT_EQ(Lines(imported), std::vector<std::string>{});
  std::vector<std::string> skipped;
  for (const SkippedComponent& s : imported.skipped) {
    skipped.push_back("\"" + s.summary + "\": " + s.reason);
  }
  EXPECT_EQ(skipped, expected);
}

TEST(ImportTest, TextThatIsNoCalendarIsAnError) {
  const std::string good = Calendar(Event("DTSTART;VALUE=DATE:19930307\r\nSUMMARY:x\r\n"));
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"plain text", "Dear diary,\r\ntoday nothing happened.\r\n"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"cut before its last END", good.substr(0, good.rfind("END:VCALENDAR"))},
      {"binary", std::string("\x7f"
                             "ELF\x02\x01\x01\0\0\0",
                             10) +
                     good},
      {"an event outside any calendar", Event("DTSTART;VALUE=DATE:19930307\r\n")},
      {"a line too long to be meant for people",
       Calendar(
           Event("DTSTART;VALUE=DATE:19930307\r\nSUMMARY:" + std::string(70000, 'a') + "\r\n"))},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    const CalendarImport imported = ImportCalendar(text);
    EXPECT_NE(imported.error, "");
    EXPECT_TRUE(imported.entries.empty());
  }
  EXPECT_EQ(ImportCalendar(good).error, "");
}

}  // namespace
}  // namespace bn
