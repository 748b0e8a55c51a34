// The alarm schedule and the book of alarms gone out, driven as the program
// drives them: from the lines of a file, through the due engine, waking at
// each next alarm, with the clock moved by hand and lines added on the way.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "alarm/AlarmArguments.h"
#include "alarm/AlarmDays.h"
#include "alarm/AlarmSchedule.h"
#include "alarm/LocalTime.h"
#include "due/DuePeriodScan.h"
#include "tests/due/DueTestSupport.h"

namespace bn {
namespace {

using duetest::Line;

// Counts whole days from kEpochJulian and adds the time of day in seconds, with no zone offset
// applied, so callers must pass UTC fields. The arguments run year, month, day, while DateToJulian
// takes month, day, year; the call puts them in that order.
Instant UtcInstant(int year, int month, int day, int hour, int minute) {
  return (static_cast<Instant>(DateToJulian(month, day, year)) - kEpochJulian) * kSecondsPerDay +
         hour * kSecondsPerHour + minute * kSecondsPerMinute;
}

// US Eastern time in 2026 and 2028: the clock goes from 2:00 to 3:00 on the
// second Sunday of March and from 2:00 back to 1:00 on the first Sunday of
// November.
class EasternZone final : public TimeZoneRules {
 public:
  // Summers are half-open in UTC: the spring instant already has the summer offset, the autumn
  // instant already the winter one. On 8 March 2026, 07:00 UTC minus 4 hours reads 3:00, one
  // second after 1:59:59. On 1 November, 06:00 UTC minus 5 hours reads 1:00, so 1:30 comes at
  // 05:30 UTC and again at 06:30 UTC.
  std::int64_t OffsetAt(Instant at) const override {
    for (const auto& [spring, autumn] : kSummers) {
      if (at >= spring && at < autumn) return -4 * kSecondsPerHour;
    }
    // Any instant outside the listed summers counts as winter, so a case set in the summer of a
    // year missing from kSummers would run an hour off.
    return -5 * kSecondsPerHour;
  }

 private:
  // Both changes happen at 2:00 local time, but on different offsets: 2:00 at UTC-5 is 07:00 UTC
  // in spring, 2:00 at UTC-4 is 06:00 UTC in autumn. That is why the two hours differ.
  const std::vector<std::pair<Instant, Instant>> kSummers = {
      {UtcInstant(2026, 3, 8, 7, 0), UtcInstant(2026, 11, 1, 6, 0)},
      {UtcInstant(2027, 3, 14, 7, 0), UtcInstant(2027, 11, 7, 6, 0)},
      {UtcInstant(2028, 3, 12, 7, 0), UtcInstant(2028, 11, 5, 6, 0)},
  };
};

// "MM/DD/YYYY HH:MM:SS" on the local clock, the first time it shows it.
Instant Local(const EasternZone& zone, std::string_view text) {
  // The fields are cut at fixed positions, so the text must have two digits for each part of the
  // time and four for the year. There is no check: std::stoi throws on a field without digits.
  const JulianDay day = DateTextToJulian(text.substr(0, 10), kForm1);
  const int hour = std::stoi(std::string(text.substr(11, 2)));
  const int minute = std::stoi(std::string(text.substr(14, 2)));
  const int second = std::stoi(std::string(text.substr(17, 2)));
  // The seconds are added afterwards because the search works in whole minutes of the day.
  // "12/20/2026 10:00:30" looks for minute 600 and then adds 30.
  return FirstInstantAtOrAfter(day, hour * 60 + minute, zone) + second;
}

// The inverse of Local for the expected texts, without the year. The zone name at the end is what
// tells the first 1:30 of the November night (EDT) from the second (EST).
std::string WallText(Instant at, const EasternZone& zone) {
  const WallTime wall = WallTimeAt(at, zone);
  char text[40];
  // secondOfDay is split by division: 50700 gives hour 14, minute 845 % 60 = 5 and second 0, thus
  // 14:05:00. The first five characters of the date text are MM/DD. The whole text takes 18
  // characters, well within the buffer.
  std::snprintf(text, sizeof text, "%s %02d:%02d:%02d %s",
                JulianToDateText(wall.day, kForm1).substr(0, 5).c_str(),
                static_cast<int>(wall.secondOfDay / kSecondsPerHour),
                static_cast<int>(wall.secondOfDay / kSecondsPerMinute % 60),
                static_cast<int>(wall.secondOfDay % kSecondsPerMinute),
                zone.OffsetAt(at) == -4 * kSecondsPerHour ? "EDT" : "EST");
  return text;
}

// The first two kinds both move the clock, but kRunUntil stops at every alarm on the way, so they
// go out on time, while kClockTo jumps over them and wakes once, so they are found late or not at
// all.
enum class StepKind {
  kRunUntil,  // wake at each next alarm up to this time
  kClockTo,   // the clock is set to this time, and the program wakes
  kAddLine,   // the line is appended and the file read again at the current time
};
struct Step {
  StepKind kind;
  // A time is in the form Local reads, "MM/DD/YYYY HH:MM:SS". A line comes without its line end,
  // since Schedule adds that.
  std::string value;  // a local time, or a line
};

struct Case {
  std::string name;
  std::vector<std::string> lines;
  // Written MM/DD/YYYY. The days stay fixed for the whole case and do not follow the clock, so
  // firstDay and dayCount together must cover every day whose alarms the steps are to reach.
  std::string firstDay;  // the days the schedule holds
  int dayCount = 1;
  // How long before an alarm each warning goes out, in seconds. With a day and ten minutes, an
  // entry at 10:00 on 12/21 is announced at 10:00 on 12/20 and at 9:50 on 12/21.
  std::vector<Instant> ahead;
  // Minutes after midnight at which the day's summary of entries without a usable time goes out; 9
  // * 60 + 30 is 9:30.
  int dayStartMinute = 8 * 60;
  std::string start;  // the program starts at this local time
  std::vector<Step> steps;
  // "MM/DD HH:MM:SS ZONE heading | body" for each notice, at the wake it went out.
  std::vector<std::string> expected;
  // The most alarms the book holds; the file is read again where they end.
  std::size_t mostHeld = SIZE_MAX;
};

// Stands for one reading of the file: the lines are joined with CR LF as they are stored, scanned,
// and turned into alarms for the case's days. The lines are passed apart from the case because
// Drive's copy grows with each added line.
std::vector<Alarm> Schedule(const std::vector<std::string>& lines, const Case& c,
                            const EasternZone& zone) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  const DuePeriodScan scan(bytes);
  const JulianDay first = DateTextToJulian(c.firstDay, kForm1);
  AlarmOptions options;
  options.warningsAhead = c.ahead;
  options.dayStartMinute = c.dayStartMinute;
  return ScheduleAlarms(DueDays(scan, first, c.dayCount), options, zone);
}

// Plays a case with a simulated clock: `now` moves only where a step moves it, and each wake adds
// its notices to the result. Each Replace hands the book the full schedule again, alarms already
// told included, so a repeated text in the result would show that the book had forgotten them.
std::vector<std::string> Drive(const Case& c) {
  const EasternZone zone;
  std::vector<std::string> lines = c.lines;
  Instant now = Local(zone, c.start);
  AlarmOptions options;
  options.warningsAhead = c.ahead;
  AlarmBook book(now, options);
  book.Replace(Schedule(lines, c, zone), c.mostHeld);
  std::vector<std::string> told;
  // Captures by reference, so each call uses the clock as the steps have left it. A call with
  // nothing due adds nothing, which is why the steps can call it freely.
  const auto wake = [&] {
    for (const AlarmNotice& notice : ComposeNotices(book.TakeDue(now, WallTimeAt(now, zone).day))) {
      std::string body = notice.body;
      // A summary has one entry per line; joining them with '/' keeps each notice a single
      // expected string, such as "Shop/Holiday/Untimed daily".
      for (char& ch : body) ch = ch == '\n' ? '/' : ch;
      told.push_back(WallText(now, zone) + " " + notice.heading + " | " + body);
    }
  };
  // The wake at the start itself: with the day starting at 9:30 and the program at 11:00, the
  // summary goes out here, before any step.
  wake();
  for (const Step& step : c.steps) {
    switch (step.kind) {
      case StepKind::kRunUntil: {
        const Instant until = Local(zone, step.value);
        while (true) {
          const std::optional<Instant> next = book.NextAlarm();
          const std::optional<Instant> held = book.HeldUntil();
          // On a tie with the next alarm this branch comes first, so the file is read again at
          // that same instant. Replace has to move the end of the held alarms on, or the loop
          // would come back here without end.
          if (held && *held <= until && (!next || *held <= *next)) {
            // As the program does where the held alarms end.
            now = *held;
            // What the book still holds for this instant is taken before Replace brings the new
            // list; the wake after it tells what only the new reading brought.
            wake();
            book.Replace(Schedule(lines, c, zone), c.mostHeld);
            wake();
            continue;
          }
          // An alarm exactly at `until` still goes out, as only later ones end the loop.
          if (!next || *next > until) break;
          now = *next;
          wake();
        }
        // The clock goes on to the requested time even when the last alarm was earlier, so the
        // next step starts there: a line added after running to 10:00:30 is told at 10:00:30, not
        // at 10:00:00.
        now = until;
        break;
      }
      case StepKind::kClockTo:
        now = Local(zone, step.value);
        wake();
        break;
      case StepKind::kAddLine:
        // Alarms due under the old lines go out before the file changes; the wake after Replace
        // shows whether the new line alarms at once.
        wake();
        lines.push_back(step.value);
        book.Replace(Schedule(lines, c, zone), c.mostHeld);
        wake();
        break;
    }
  }
  return told;
}

TEST(AlarmScheduleTest, AlarmsGoOutOnceEachInOrder) {
  const Instant tenMinutes = 10 * kSecondsPerMinute;
  // Rows fill Case by position, so a new field belongs at its end with a default, as mostHeld has.
  // In the row with the clock set forward, the jump to 10:40 tells the 10:00 alarm 40 minutes
  // late, without its 9:50 warning; the jump to 14:20 tells the one of 14:00 but drops the one of
  // 12:00, by then 140 minutes old.
  const std::vector<Case> cases = {
      {"each class on its day; untimed ones and a time that is none in the summary",
       {
           Line("T", "O", "12202026", "1405", "Dentist"),
           Line("T", "O", "12212026", "0900", "Another day"),
           Line("T", "Y", "1220", "0700", "Yearly, before the start"),
           Line("T", "M", "20", "1500", "Monthly"),
           Line("T", "K", "Sunday", "1000", "Weekly"),
           Line("T", "K", "Monday", "1000", "Other weekday"),
           Line("T", "D", "", "0830", "Daily"),
           Line(" ", "X", "12012026-12242026", "1100", "Shop"),
           Line(" ", "P", "1220", "", "Holiday"),
           Line(" ", "D", "", "", "Untimed daily"),
           Line("T", "D", "", "2561", "Time out of range"),
           Line("T", "Q", "", "0900", "No class"),
       },
       "12/20/2026",
       1,
       {},
       8 * 60,
       "12/20/2026 07:30:00",
       {{StepKind::kRunUntil, "12/20/2026 23:59:00"}},
       {
           "12/20 08:00:00 EST Sunday December 20, 2026 | Shop/Holiday/Untimed daily/"
           "Time out of range",
           "12/20 08:30:00 EST 8:30 a.m. | Daily",
           "12/20 10:00:00 EST 10:00 a.m. | Weekly",
           "12/20 14:05:00 EST 2:05 p.m. | Dentist",
           "12/20 15:00:00 EST 3:00 p.m. | Monthly",
       }},
      {"warnings ahead, also the day before",
       {
           Line("T", "O", "12202026", "1405", "Dentist"),
           Line("T", "O", "12212026", "1000", "Tomorrow"),
       },
       "12/20/2026",
       2,
       {kSecondsPerDay, tenMinutes},
       8 * 60,
       "12/20/2026 09:00:00",
       {{StepKind::kRunUntil, "12/21/2026 23:00:00"}},
       {
           "12/20 10:00:00 EST 10:00 a.m. | in 1 day: Tomorrow",
           "12/20 13:55:00 EST 2:05 p.m. | in 10 minutes: Dentist",
           "12/20 14:05:00 EST 2:05 p.m. | Dentist",
           "12/21 09:50:00 EST 10:00 a.m. | in 10 minutes: Tomorrow",
           "12/21 10:00:00 EST 10:00 a.m. | Tomorrow",
       }},
      {"the summary at the chosen start of the day, or at once when started later",
       {Line(" ", "D", "", "", "Water the plants")},
       "12/20/2026",
       2,
       {},
       9 * 60 + 30,
       "12/20/2026 11:00:00",
       {{StepKind::kRunUntil, "12/21/2026 23:00:00"}},
       {
           "12/20 11:00:00 EST Sunday December 20, 2026 | Water the plants",
           "12/21 09:30:00 EST Monday December 21, 2026 | Water the plants",
       }},
      {"spring: a time in the gap alarms at the first minute after it",
       {
           Line("T", "D", "", "0130", "Before the gap"),
           Line("T", "D", "", "0230", "In the gap"),
           Line("T", "D", "", "0300", "After the gap"),
       },
       "03/08/2026",
       1,
       {},
       8 * 60,
       "03/08/2026 00:00:00",
       {{StepKind::kRunUntil, "03/08/2026 05:00:00"}},
       {
           "03/08 01:30:00 EST 1:30 a.m. | Before the gap",
           "03/08 03:00:00 EDT 2:30 a.m. | In the gap",
           "03/08 03:00:00 EDT 3:00 a.m. | After the gap",
       }},
      {"autumn: a time the clock shows twice alarms once",
       {Line("T", "D", "", "0130", "Twice on the clock")},
       "11/01/2026",
       1,
       {},
       8 * 60,
       "11/01/2026 00:00:00",
       {{StepKind::kRunUntil, "11/01/2026 04:00:00"}},
       {"11/01 01:30:00 EDT 1:30 a.m. | Twice on the clock"}},
      {"29 February in a leap year",
       {Line("T", "Y", "0229", "0900", "Leap day")},
       "02/28/2028",
       3,
       {},
       8 * 60,
       "02/28/2028 00:00:00",
       {{StepKind::kRunUntil, "03/01/2028 23:00:00"}},
       {"02/29 09:00:00 EST 9:00 a.m. | Leap day"}},
      {"29 February, not in a common year",
       {Line("T", "Y", "0229", "0900", "Leap day")},
       "02/28/2027",
       2,
       {},
       8 * 60,
       "02/28/2027 00:00:00",
       {{StepKind::kRunUntil, "03/01/2027 23:00:00"}},
       {}},
      {"clock set back: what went out does not go out again, what did not still does",
       {
           Line("T", "D", "", "1000", "Ten"),
           Line("T", "D", "", "1030", "Half past ten"),
           Line("T", "D", "", "1100", "Eleven"),
       },
       "12/20/2026",
       1,
       {},
       8 * 60,
       "12/20/2026 09:55:00",
       {{StepKind::kRunUntil, "12/20/2026 10:40:00"},
        {StepKind::kClockTo, "12/20/2026 09:50:00"},
        {StepKind::kRunUntil, "12/20/2026 11:05:00"}},
       {
           "12/20 10:00:00 EST 10:00 a.m. | Ten",
           "12/20 10:30:00 EST 10:30 a.m. | Half past ten",
           "12/20 11:00:00 EST 11:00 a.m. | Eleven",
       }},
      {"clock set forward, or a wake from sleep: missed alarms once and late, if recent",
       {
           Line("T", "D", "", "1000", "Ten"),
           Line("T", "D", "", "1200", "Noon"),
           Line("T", "D", "", "1400", "Two"),
       },
       "12/20/2026",
       1,
       {tenMinutes},
       8 * 60,
       "12/20/2026 09:00:00",
       {{StepKind::kClockTo, "12/20/2026 10:40:00"},
        {StepKind::kClockTo, "12/20/2026 14:20:00"},
        {StepKind::kRunUntil, "12/20/2026 23:00:00"}},
       {
           "12/20 10:40:00 EST missed at 10:00 a.m. | Ten",
           "12/20 14:20:00 EST missed at 2:00 p.m. | Two",
       }},
      {"a line added for this minute alarms, one for a past minute does not, and a "
       "reading of the file repeats nothing",
       {Line("T", "D", "", "1000", "Ten")},
       "12/20/2026",
       1,
       {},
       8 * 60,
       "12/20/2026 09:00:00",
       {{StepKind::kRunUntil, "12/20/2026 10:00:30"},
        {StepKind::kAddLine, Line("T", "O", "12202026", "1000", "Added this minute")},
        {StepKind::kAddLine, Line("T", "O", "12202026", "1000", "Added this minute")},
        {StepKind::kRunUntil, "12/20/2026 10:30:00"},
        {StepKind::kAddLine, Line("T", "D", "", "1015", "Added too late")},
        {StepKind::kRunUntil, "12/20/2026 23:00:00"}},
       {
           "12/20 10:00:00 EST 10:00 a.m. | Ten",
           "12/20 10:00:30 EST 10:00 a.m. | Added this minute",
           "12/20 10:00:30 EST 10:00 a.m. | Added this minute",
       }},
      {"a line added in the minute of the start, after it, alarms",
       {Line("T", "D", "", "1001", "Later")},
       "12/20/2026",
       1,
       {},
       8 * 60,
       "12/20/2026 10:00:20",
       {{StepKind::kRunUntil, "12/20/2026 10:00:40"},
        {StepKind::kAddLine, Line("T", "O", "12202026", "1000", "Added after the start")},
        {StepKind::kRunUntil, "12/20/2026 11:00:00"}},
       {
           "12/20 10:00:40 EST 10:00 a.m. | Added after the start",
           "12/20 10:01:00 EST 10:01 a.m. | Later",
       }},
      {"two alarms held at a time: the rest come from readings of the file, an "
       "instant's alarms together, none twice",
       {
           Line("T", "D", "", "0900", "Nine"),
           Line("T", "D", "", "1000", "Ten"),
           Line("T", "D", "", "1000", "Ten too"),
           Line("T", "D", "", "1000", "Ten as well"),
           Line("T", "D", "", "1100", "Eleven"),
           Line("T", "D", "", "1200", "Noon"),
       },
       "12/20/2026",
       1,
       {},
       8 * 60,
       "12/20/2026 08:30:00",
       {{StepKind::kRunUntil, "12/20/2026 23:00:00"}},
       {
           "12/20 09:00:00 EST 9:00 a.m. | Nine",
           "12/20 10:00:00 EST 10:00 a.m. | Ten",
           "12/20 10:00:00 EST 10:00 a.m. | Ten too",
           "12/20 10:00:00 EST 10:00 a.m. | Ten as well",
           "12/20 11:00:00 EST 11:00 a.m. | Eleven",
           "12/20 12:00:00 EST 12:00 p.m. | Noon",
       },
       2},
      {"a start does not replay the alarms before it",
       {Line("T", "D", "", "1000", "Ten"), Line("T", "D", "", "1001", "A minute later")},
       "12/20/2026",
       1,
       {},
       8 * 60,
       "12/20/2026 10:00:30",
       {{StepKind::kRunUntil, "12/20/2026 23:00:00"}},
       {"12/20 10:01:00 EST 10:01 a.m. | A minute later"}},
  };
  for (const Case& c : cases) {
    // The whole list is compared, so a notice too many, a missing one or a wrong order fails, and
    // an empty list demands silence. The remaining cases still run after a failure.
    EXPECT_EQ(Drive(c), c.expected) << c.name;
  }
}

// The machine's own zone rules give the same instants as the table's.
TEST(AlarmScheduleTest, SystemZoneAgreesOnDaylightSavingDays) {
  if (!std::filesystem::exists("/usr/share/zoneinfo/America/New_York")) {
    GTEST_SKIP() << "no zone data";
  }
  const char* const saved = std::getenv("TZ");
  // The value is copied before setenv, which may make the pointer from getenv invalid; afterwards
  // `saved` is only compared with nullptr.
  const std::string before = saved != nullptr ? saved : "";
  setenv("TZ", "America/New_York", 1);
  SystemTimeZone::Reload();
  const EasternZone table;
  const SystemTimeZone system;
  // Minutes of the day: 150 is 2:30, inside the spring gap; 90 is 1:30, shown twice in autumn; 845
  // is 14:05 on a winter day and 0 is midnight on a summer day.
  for (const auto& [date, minute] : std::vector<std::pair<std::string, int>>{
           {"03/08/2026", 150}, {"11/01/2026", 90}, {"12/20/2026", 845}, {"07/04/2026", 0}}) {
    const JulianDay day = DateTextToJulian(date, kForm1);
    // EXPECT rather than ASSERT, because ASSERT would leave the test at once and skip putting TZ
    // back for the tests after it.
    EXPECT_EQ(FirstInstantAtOrAfter(day, minute, system), FirstInstantAtOrAfter(day, minute, table))
        << date << " " << minute;
  }
  // A TZ that was not set is removed again rather than set to some text, since the C library
  // treats the two differently. The zone is then reloaded so that later tests see the old rules.
  if (saved != nullptr) {
    setenv("TZ", before.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  SystemTimeZone::Reload();
}

TEST(AlarmArgumentsTest, SpansAndClockTimes) {
  struct SpanCase {
    std::string text;
    std::optional<std::vector<Instant>> spans;
  };
  // Spans come back in seconds, in the order typed, with a repeated one kept once: "10m,10m,600m"
  // gives 600 and 36000. Seven days is accepted and eight is not, and one bad item, as after the
  // last comma of "10m,", refuses the whole list.
  const std::vector<SpanCase> spanCases = {
      {"10m", std::vector<Instant>{600}},
      {"1d,2h,10m", std::vector<Instant>{86400, 7200, 600}},
      {"7d", std::vector<Instant>{7 * 86400}},
      {"10m,10m,600m", std::vector<Instant>{600, 36000}},
      {"8d", std::nullopt},
      {"0m", std::nullopt},
      {"", std::nullopt},
      {"10", std::nullopt},
      {"m", std::nullopt},
      {"10m,", std::nullopt},
      {"-5m", std::nullopt},
      {"1h30m", std::nullopt},
      {"10M", std::nullopt},
  };
  for (const SpanCase& c : spanCases) EXPECT_EQ(ParseSpanList(c.text), c.spans) << c.text;
  // Zero is refused in a list but accepted here, where the second argument is true.
  EXPECT_EQ(ParseSpan("0m", true), Instant{0});

  // Results are minutes after midnight: 23:59 is 23 * 60 + 59 = 1439. The hour may have one digit,
  // the minute must have two, and a trailing space is refused.
  const std::vector<std::pair<std::string, std::optional<int>>> clockCases = {
      {"08:00", 480},
      {"8:00", 480},
      {"00:00", 0},
      {"23:59", 1439},
      {"24:00", std::nullopt},
      {"12:60", std::nullopt},
      {"8", std::nullopt},
      {"8:0", std::nullopt},
      {"123:00", std::nullopt},
      {":30", std::nullopt},
      {"08:00 ", std::nullopt},
  };
  for (const auto& [text, minute] : clockCases) EXPECT_EQ(ParseClockTime(text), minute) << text;
}

}  // namespace
}  // namespace bn
