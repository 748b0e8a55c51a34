#include "alarm/AlarmSchedule.h"

#include <algorithm>
#include <map>
#include <unordered_map>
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

// FNV-1a over the fields, each ended by a byte no text holds.
class KeyHash {
 public:
  KeyHash& Add(std::string_view bytes) {
    for (const char c : bytes) Mix(static_cast<unsigned char>(c));
    Mix(kFieldEnd);
    return *this;
  }
  KeyHash& Add(std::int64_t number) { return Add(std::to_string(number)); }
  std::uint64_t value() const { return value_; }

 private:
  static constexpr std::uint64_t kOffset = 14695981039346656037ull;
  static constexpr std::uint64_t kPrime = 1099511628211ull;
  static constexpr unsigned char kFieldEnd = 0;
  void Mix(unsigned char byte) { value_ = (value_ ^ byte) * kPrime; }
  std::uint64_t value_ = kOffset;
};

std::uint64_t AlarmKey(AlarmKind kind, Instant ahead, const DueReminder& reminder, int occurrence) {
  return KeyHash()
      .Add(std::string(1, KindLetter(kind)))
      .Add(ahead)
      .Add(occurrence)
      .Add(reminder.entryClass)
      .Add(reminder.timeOfDay)
      .Add(reminder.text)
      .value();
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
  const auto add = [&](Instant when, Instant ahead, int minute, AlarmKind kind,
                       const DueReminder& reminder, int occurrence) {
    alarms.push_back({when, ahead, day.day, static_cast<std::uint32_t>(alarms.size()),
                      static_cast<std::int16_t>(minute), kind, std::string(reminder.text),
                      AlarmKey(kind, ahead, reminder, occurrence)});
  };
  // Identical lines are separate reminders: each keeps its own count.
  std::unordered_map<std::uint64_t, int> seen;
  for (const DueReminder& reminder : day.reminders) {
    const int occurrence = seen
        [KeyHash().Add(reminder.entryClass).Add(reminder.timeOfDay).Add(reminder.text).value()]++;
    const std::optional<int> minute = TimedMinute(reminder);
    if (!minute) {
      add(dayStart, 0, 0, AlarmKind::kDaySummary, reminder, occurrence);
      continue;
    }
    const Instant at = FirstInstantAtOrAfter(day.day, *minute, zone);
    add(at, 0, *minute, AlarmKind::kAtTime, reminder, occurrence);
    for (const Instant ahead : options.warningsAhead) {
      add(at - ahead, ahead, *minute, AlarmKind::kWarning, reminder, occurrence);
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
  std::size_t count = 0;
  for (const DayReminders& day : days) count += day.reminders.size();
  std::vector<Alarm> alarms;
  alarms.reserve(count * (1 + options.warningsAhead.size()));
  for (const DayReminders& day : days) ScheduleDay(day, options, zone, alarms);
  std::sort(alarms.begin(), alarms.end(), [](const Alarm& a, const Alarm& b) {
    return a.when != b.when ? a.when < b.when : a.order < b.order;
  });
  return alarms;
}

AlarmBook::AlarmBook(Instant startedAt, const AlarmOptions& options)
    : options_(options), startedAt_(startedAt), lastWake_(startedAt) {}

void AlarmBook::Replace(std::vector<Alarm> alarms, std::size_t mostHeld) {
  alarms_ = std::move(alarms);
  if (!scheduled_) {
    scheduled_ = true;
    // A line added later for the minute of the start would count as new
    // and go out; those of the first schedule went out before a restart.
    for (const Alarm& alarm : alarms_) {
      if (alarm.when >= startedAt_) break;
      if (alarm.kind != AlarmKind::kDaySummary && alarm.when > startedAt_ - kSecondsPerMinute) {
        MarkTold(alarm);
      }
    }
    SettleTold();
  }
  DropSpent();
  Hold(mostHeld);
}

void AlarmBook::Hold(std::size_t mostHeld) {
  heldUntil_.reset();
  // What is due already (a summary, a line of this minute) stays whatever
  // the count; the alarms still to come are counted from there.
  const auto future =
      std::upper_bound(alarms_.begin(), alarms_.end(), lastWake_,
                       [](Instant at, const Alarm& alarm) { return at < alarm.when; });
  const std::size_t first = static_cast<std::size_t>(future - alarms_.begin());
  if (alarms_.size() - first <= mostHeld) return;
  // The alarms of one instant stay together, in the next reading if they
  // can, else all in this one.
  std::size_t cut = first + mostHeld;
  while (cut > first && alarms_[cut - 1].when == alarms_[cut].when) --cut;
  if (cut == first) {
    cut = first + mostHeld;
    while (cut < alarms_.size() && alarms_[cut].when == alarms_[cut - 1].when) ++cut;
    if (cut == alarms_.size()) return;
  }
  heldUntil_ = alarms_[cut].when;
  alarms_.erase(alarms_.begin() + static_cast<std::ptrdiff_t>(cut), alarms_.end());
  alarms_.shrink_to_fit();
}

void AlarmBook::DropSpent() {
  // Kept, these would only be passed over at every wake: the ones gone out,
  // and the timed ones that were past at the last wake by more than a
  // minute, which no later wake lets out (a clock set back reads the file
  // again); the summaries of the days before the last wake's. Today's
  // summary stays for the lines that may yet be added to it.
  const Instant lastChance = lastWake_ - kSecondsPerMinute;
  std::erase_if(alarms_, [&](const Alarm& alarm) {
    if (Told(alarm)) return true;
    return alarm.kind == AlarmKind::kDaySummary ? alarm.day < lastToday_ : alarm.when < lastChance;
  });
}

void AlarmBook::SettleTold() {
  for (const auto& [day, key] : newlyTold_) told_[day].push_back(key);
  for (const auto& [day, key] : newlyTold_) {
    std::vector<std::uint64_t>& keys = told_[day];
    if (!std::is_sorted(keys.begin(), keys.end())) std::sort(keys.begin(), keys.end());
  }
  newlyTold_.clear();
}

bool AlarmBook::Told(const Alarm& alarm) const {
  const auto day = told_.find(alarm.day);
  return day != told_.end() &&
         std::binary_search(day->second.begin(), day->second.end(), alarm.key);
}

std::vector<DueAlarm> AlarmBook::TakeDue(Instant now, JulianDay today) {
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
      if (alarm.when <= lastWake_ && !fresh) continue;
      if (age > options_.lateLimit || (!fresh && alarm.kind == AlarmKind::kWarning)) continue;
      late = !fresh;
    }
    MarkTold(alarm);
    due.push_back({alarm, late});
  }
  lastWake_ = now;
  lastToday_ = today;
  if (!due.empty()) {
    SettleTold();
    DropSpent();
  }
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

std::string AlarmTimeText(int minuteOfDay) {
  const int hour = minuteOfDay / 60, minute = minuteOfDay % 60;
  const char stored[] = {static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10),
                         static_cast<char>('0' + minute / 10),
                         static_cast<char>('0' + minute % 10)};
  const TwelveHourTime time = To12HourTime(std::string_view(stored, sizeof stored));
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
        notices.push_back(
            {(item.late ? std::string(kLatePrefix) : std::string()) + AlarmTimeText(alarm.minute),
             alarm.text});
        break;
      case AlarmKind::kWarning:
        notices.push_back(
            {AlarmTimeText(alarm.minute), std::string(kAheadPrefix) + AheadText(alarm.ahead) +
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
