#include "alarm/AlarmSchedule.h"

#include <algorithm>
#include <map>
#include <utility>

#include "store/TimeConversions.h"

namespace bn {
namespace {

constexpr std::string_view kLatePrefix = "missed at ";
constexpr std::string_view kAheadPrefix = "in ";
constexpr std::string_view kAheadSeparator = ": ";

struct AheadUnit {
  Instant seconds;
  std::string_view one;
  std::string_view many;
};
constexpr AheadUnit kAheadUnits[] = {
    {kSecondsPerDay, "day", "days"},
    {kSecondsPerHour, "hour", "hours"},
    {kSecondsPerMinute, "minute", "minutes"},
};

char KindLetter(AlarmKind kind) {
  switch (kind) {
    case AlarmKind::kAtTime:
      return 'T';
    case AlarmKind::kWarning:
      return 'W';
    case AlarmKind::kDaySummary:
      return 'S';
  }
  return '?';
}

std::string AlarmKey(AlarmKind kind, JulianDay day, Instant ahead, const DueReminder& reminder,
                     int occurrence) {
  std::string key;
  key += KindLetter(kind);
  key += std::to_string(day) + ':' + std::to_string(ahead) + ':' + std::to_string(occurrence) + ':';
  key += reminder.entryClass + '\x1f' + reminder.timeOfDay + '\x1f' + reminder.text;
  return key;
}

// The stored time of a reminder that alarms at a minute of its day: one
// with a time that the report shows (never an X-days span) and that names
// a real minute. Any other goes into the day's summary, so nothing due is
// left untold.
std::optional<int> TimedMinute(const DueReminder& reminder) {
  if (reminder.entryClass == "X") return std::nullopt;
  return AlarmMinute(reminder.timeOfDay);
}

void ScheduleDay(const DayReminders& day, const AlarmOptions& options, const TimeZoneRules& zone,
                 std::vector<Alarm>& alarms) {
  const Instant dayStart = FirstInstantAtOrAfter(day.day, options.dayStartMinute, zone);
  // Identical lines are separate reminders: each keeps its own count.
  std::map<std::string, int> seen;
  for (const DueReminder& reminder : day.reminders) {
    const int occurrence =
        seen[reminder.entryClass + '\x1f' + reminder.timeOfDay + '\x1f' + reminder.text]++;
    const std::optional<int> minute = TimedMinute(reminder);
    if (!minute) {
      alarms.push_back({dayStart,
                        AlarmKind::kDaySummary,
                        day.day,
                        {},
                        0,
                        reminder.text,
                        AlarmKey(AlarmKind::kDaySummary, day.day, 0, reminder, occurrence)});
      continue;
    }
    const Instant at = FirstInstantAtOrAfter(day.day, *minute, zone);
    alarms.push_back({at, AlarmKind::kAtTime, day.day, reminder.timeOfDay, 0, reminder.text,
                      AlarmKey(AlarmKind::kAtTime, day.day, 0, reminder, occurrence)});
    for (const Instant ahead : options.warningsAhead) {
      alarms.push_back({at - ahead, AlarmKind::kWarning, day.day, reminder.timeOfDay, ahead,
                        reminder.text,
                        AlarmKey(AlarmKind::kWarning, day.day, ahead, reminder, occurrence)});
    }
  }
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<int> AlarmMinute(std::string_view timeOfDay) {
  if (timeOfDay.size() != 4 || !std::all_of(timeOfDay.begin(), timeOfDay.end(), IsDigit)) {
    return std::nullopt;
  }
  const int hour = (timeOfDay[0] - '0') * 10 + (timeOfDay[1] - '0');
  const int minute = (timeOfDay[2] - '0') * 10 + (timeOfDay[3] - '0');
  if (hour > 23 || minute > 59) return std::nullopt;
  return hour * 60 + minute;
}

std::vector<Alarm> ScheduleAlarms(const std::vector<DayReminders>& days,
                                  const AlarmOptions& options, const TimeZoneRules& zone) {
  std::vector<Alarm> alarms;
  for (const DayReminders& day : days) ScheduleDay(day, options, zone, alarms);
  std::stable_sort(alarms.begin(), alarms.end(),
                   [](const Alarm& a, const Alarm& b) { return a.when < b.when; });
  return alarms;
}

AlarmBook::AlarmBook(Instant startedAt, const AlarmOptions& options)
    : options_(options), floor_(startedAt), lastWake_(startedAt) {}

void AlarmBook::Replace(std::vector<Alarm> alarms) {
  alarms_ = std::move(alarms);
}

bool AlarmBook::Told(const Alarm& alarm) const {
  const auto day = told_.find(alarm.day);
  return day != told_.end() && day->second.contains(alarm.key);
}

std::vector<DueAlarm> AlarmBook::TakeDue(Instant now, JulianDay today) {
  floor_ = std::min(floor_, now);
  std::vector<DueAlarm> due;
  for (const Alarm& alarm : alarms_) {
    if (alarm.when > now) break;
    if (Told(alarm)) continue;
    bool late = false;
    if (alarm.kind == AlarmKind::kDaySummary) {
      if (alarm.day != today) continue;
    } else {
      const Instant age = now - alarm.when;
      const bool fresh = age < kSecondsPerMinute;
      if (alarm.when < floor_ || (alarm.when <= lastWake_ && !fresh)) continue;
      if (age > options_.lateLimit || (!fresh && alarm.kind == AlarmKind::kWarning)) continue;
      late = !fresh;
    }
    told_[alarm.day].insert(alarm.key);
    due.push_back({alarm, late});
  }
  lastWake_ = now;
  return due;
}

std::optional<Instant> AlarmBook::NextAlarm() const {
  auto next = std::upper_bound(alarms_.begin(), alarms_.end(), lastWake_,
                               [](Instant at, const Alarm& alarm) { return at < alarm.when; });
  for (; next != alarms_.end(); ++next) {
    if (!Told(*next)) return next->when;
  }
  return std::nullopt;
}

void AlarmBook::ForgetBefore(JulianDay day) {
  told_.erase(told_.begin(), told_.lower_bound(day));
}

std::string AlarmTimeText(std::string_view storedTime) {
  const TwelveHourTime time = To12HourTime(storedTime);
  return time.text + (time.pm ? " p.m." : " a.m.");
}

std::string AheadText(Instant ahead) {
  for (const AheadUnit& unit : kAheadUnits) {
    if (ahead % unit.seconds != 0) continue;
    const Instant count = ahead / unit.seconds;
    return std::to_string(count) + ' ' + std::string(count == 1 ? unit.one : unit.many);
  }
  return std::to_string(ahead) + " seconds";
}

std::vector<AlarmNotice> ComposeNotices(const std::vector<DueAlarm>& due) {
  std::vector<AlarmNotice> notices;
  std::map<JulianDay, std::size_t> summaryOfDay;
  for (const DueAlarm& item : due) {
    const Alarm& alarm = item.alarm;
    switch (alarm.kind) {
      case AlarmKind::kAtTime:
        notices.push_back({(item.late ? std::string(kLatePrefix) : std::string()) +
                               AlarmTimeText(alarm.storedTime),
                           alarm.text});
        break;
      case AlarmKind::kWarning:
        notices.push_back(
            {AlarmTimeText(alarm.storedTime), std::string(kAheadPrefix) + AheadText(alarm.ahead) +
                                                  std::string(kAheadSeparator) + alarm.text});
        break;
      case AlarmKind::kDaySummary: {
        const auto [at, first] = summaryOfDay.try_emplace(alarm.day, notices.size());
        if (first) {
          notices.push_back({LongDateText(alarm.day), alarm.text});
        } else {
          notices[at->second].body += '\n' + alarm.text;
        }
        break;
      }
    }
  }
  return notices;
}

}  // namespace bn
