#pragma once
// When each reminder alarms, and which alarms go out at a given moment.
//
// ScheduleAlarms turns the reminders due on some days into alarms: a
// reminder with a time alarms at that minute of each day it is due, and
// again as a warning each chosen span ahead of it; the day's reminders
// without a time (spans, holidays, untimed ones) are told together once,
// at the start of the day the user chose. AlarmBook then says, each time
// the program wakes, which alarms are to go out, so that none goes out
// twice, none from before the program started, and one missed while the
// machine slept goes out once, marked late, if it is recent enough.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "alarm/LocalTime.h"
#include "platform/date/DateServices.h"

namespace bn {

// One due line of a day, as the due engine yields it: views into the scan
// that found it, valid while that lives.
struct DueReminder {
  std::string_view entryClass;
  std::string_view timeOfDay;
  std::string_view text;
};

struct DayReminders {
  JulianDay day = 0;
  std::vector<DueReminder> reminders;  // in file order
};

struct AlarmOptions {
  std::vector<Instant> warningsAhead;   // seconds before a timed alarm, each a warning
  int dayStartMinute = 8 * 60;          // when the day's untimed reminders are told
  Instant lateLimit = kSecondsPerHour;  // the oldest a missed alarm may be to go out
};

enum class AlarmKind : std::uint8_t { kAtTime, kWarning, kDaySummary };

struct Alarm {
  Instant when = 0;
  Instant ahead = 0;        // of a warning
  JulianDay day = 0;        // the day the reminder is due
  std::uint32_t order = 0;  // among alarms of the same instant: by day, then line
  std::int16_t minute = 0;  // of the day, of a timed reminder
  AlarmKind kind = AlarmKind::kAtTime;
  std::string text;  // the reminder's stored text
  // Which reminder, day and warning this is, the same across readings of
  // the file: a 64-bit hash of the line's content and its place among
  // identical lines of the day, never its line number, which a deletion
  // above it changes. (Two reminders of one day sharing a hash would have
  // only the first told: a chance of about one in 10^10 for a day of
  // 100,000 alarms.)
  std::uint64_t key = 0;
};

// The minute of a stored HHMM time, or nothing when it is none (blank, cut
// short, not digits, or out of range).
std::optional<int> AlarmMinute(std::string_view timeOfDay);

// The alarms of the given days, by time; alarms of the same instant in the
// order of their days and lines, a day's summary first.
std::vector<Alarm> ScheduleAlarms(const std::vector<DayReminders>& days,
                                  const AlarmOptions& options, const TimeZoneRules& zone);

struct DueAlarm {
  Alarm alarm;
  bool late = false;  // missed at its time, going out now
};

class AlarmBook {
 public:
  // Nothing from before `startedAt` goes out, except the summary of that day.
  AlarmBook(Instant startedAt, const AlarmOptions& options);

  // The schedule after a reading of the file; what went out stays gone out.
  // Take what is due at the moment of reading first, so that a line added
  // for a past time counts as past and not as missed. The alarms of the
  // first schedule from before the start count as gone out: they went out
  // before a restart. Of what is still to go out, the book keeps the first
  // `mostHeld` alarms (and any at the same instant as the last of them);
  // HeldUntil then says when to read the file again for the rest.
  void Replace(std::vector<Alarm> alarms, std::size_t mostHeld = SIZE_MAX);
  // The instant of the first alarm not kept, nothing when all are.
  std::optional<Instant> HeldUntil() const { return heldUntil_; }

  // Which alarms go out when the program wakes at `now` on the local day
  // `today`, in order; they count as gone out from then on. An alarm goes
  // out when its instant has come and it has not gone out before, and:
  //   - a summary, while its day lasts;
  //   - a timed alarm or warning, when its instant came after the last
  //     wake, or within the last minute (a line added for this minute);
  //     one more than a minute old is late and goes out only if it is at
  //     most the late limit old; a late warning is dropped, the alarm
  //     itself follows.
  std::vector<DueAlarm> TakeDue(Instant now, JulianDay today);

  // The earliest instant after the last wake at which an alarm is to go out.
  std::optional<Instant> NextAlarm() const;

  // Forgets what went out on days before `day`, which no schedule holds any more.
  void ForgetBefore(JulianDay day);

 private:
  bool Told(const Alarm& alarm) const;
  void DropSpent();

  void MarkTold(const Alarm& alarm) { newlyTold_.push_back({alarm.day, alarm.key}); }
  // Files the keys marked since the last time among those told.
  void SettleTold();
  void Hold(std::size_t mostHeld);

  AlarmOptions options_;
  Instant startedAt_;
  Instant lastWake_;
  JulianDay lastToday_ = 0;
  bool scheduled_ = false;
  std::vector<Alarm> alarms_;
  std::optional<Instant> heldUntil_;
  // The keys gone out, by day, each day's sorted: eight bytes an alarm.
  std::map<JulianDay, std::vector<std::uint64_t>> told_;
  std::vector<std::pair<JulianDay, std::uint64_t>> newlyTold_;
};

// What one notification says: the line after "BELLNOTES" and the body.
struct AlarmNotice {
  std::string heading;  // "2:05 p.m.", "missed at 2:05 p.m.", or the day's long date
  std::string body;     // the text; a summary's texts one a line
};

// The notices for alarms that go out together: one per timed alarm or
// warning ("in 10 minutes: Dentist"), one per day for its summary. Texts
// stay in their stored bytes.
std::vector<AlarmNotice> ComposeNotices(const std::vector<DueAlarm>& due);

// "2:05 p.m." of a minute of the day.
std::string AlarmTimeText(int minuteOfDay);
// "10 minutes", "2 hours", "1 day": the largest unit that gives a whole number.
std::string AheadText(Instant ahead);

}  // namespace bn
