#include "icalendar/EventMapping.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <variant>

#include "icalendar/CalendarImport.h"
#include "icalendar/CalendarText.h"
#include "icalendar/ReminderText.h"
#include "icalendar/ZonedTime.h"
#include "store/ReminderEntry.h"

namespace bn {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Beyond this a finite series is not walked to its end, only said to be long.
constexpr std::size_t kMostCounted = 100000;
// How far the occurrences of an endless zoned series are compared with the
// reminder that would stand for them: long enough for two leap days, or for
// two turns of summer time.
constexpr int kYearsCompared = 8;
constexpr int kYearsComparedWeekly = 2;
constexpr int kYearsApproximated = 1;

// The reasons an event is skipped, as the user reads them.
constexpr const char* kCancelled = "cancelled";
constexpr const char* kNoStart = "no start";
constexpr const char* kUnknownZone = "an unknown time zone";
constexpr const char* kRefusedZone = "a time zone whose rules repeat more often than monthly";
constexpr const char* kOutOfYears = "a date outside the years 100-9999";
constexpr const char* kLongRepeat = "several days at each repetition";
constexpr const char* kSeveralRules = "several repetition rules";
constexpr const char* kFrequency = "repeats more often than daily";
constexpr const char* kInterval = "an interval";
constexpr const char* kRule = "a repetition rule that reminders cannot express";
constexpr const char* kNothingLeft = "no date left on which it happens";
constexpr const char* kZoneMoves =
    "in this time zone its occurrences fall on other days or at other times than one "
    "reminder's";

// A time as written: its wall clock and its zone (none: floating).
struct Zoned {
  icaltimetype wall{};
  const icaltimezone* zone = nullptr;
};

// One occurrence: when it starts, how long it lasts (whole days for a date,
// seconds for a time), and its text.
struct Instance {
  Zoned start;
  std::int64_t length = 0;
  const ReminderText* text = nullptr;
};

std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string WithThousands(std::size_t n) {
  std::string digits = std::to_string(n);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
    digits.insert(static_cast<std::size_t>(i), ",");
  }
  return digits;
}

std::string CannotRead(const char* name) {
  return std::string(name) + " cannot be read";
}

// The zone of a property's time, or the reason it has none that can be used.
std::variant<const icaltimezone*, std::string> ZoneOf(const TimeProperty& time,
                                                      const MappingContext& context) {
  if (time.value.is_date) return static_cast<const icaltimezone*>(nullptr);
  if (!time.tzid.empty()) {
    // Finding a zone by its name is a walk over every zone libical knows.
    auto [cached, fresh] = context.zoneCache.try_emplace(time.tzid, nullptr);
    if (fresh) cached->second = FindZone(context.zones, time.tzid);
    if (const icaltimezone* zone = cached->second) return zone;
    const auto& refused = context.refusedZones;
    if (std::find(refused.begin(), refused.end(), time.tzid) != refused.end()) return kRefusedZone;
    return kUnknownZone;
  }
  if (icaltime_is_utc(time.value)) return icaltimezone_get_utc_timezone();
  return static_cast<const icaltimezone*>(nullptr);
}

// The reason a time is none a reminder can stand on, empty when it is one.
std::string Unreal(const icaltimetype& time, const char* name) {
  if (time.year < kFirstImportYear || time.year > kLastImportYear) return kOutOfYears;
  if (!IsRealTime(time)) return std::string(name) + " is no real date or time";
  return {};
}

std::variant<Zoned, std::string> ReadTime(const TimeProperty& time, const char* name,
                                          const MappingContext& context) {
  if (icaltime_is_null_time(time.value)) return CannotRead(name);
  if (std::string why = Unreal(time.value, name); !why.empty()) return why;
  auto zone = ZoneOf(time, context);
  if (auto* reason = std::get_if<std::string>(&zone)) return *reason;
  return Zoned{time.value, std::get<const icaltimezone*>(zone)};
}

bool SameOccurrence(const Zoned& a, const Zoned& b, LocalClock& clock) {
  if (a.wall.is_date || b.wall.is_date) {
    return a.wall.year == b.wall.year && a.wall.month == b.wall.month && a.wall.day == b.wall.day;
  }
  return clock.InstantOf(a.wall, a.zone) == clock.InstantOf(b.wall, b.zone);
}

std::int64_t SecondsOf(const icaldurationtype& d) {
  const std::int64_t seconds = (std::int64_t{d.weeks} * 7 + d.days) * kSecondsPerDay +
                               std::int64_t{d.hours} * 3600 + std::int64_t{d.minutes} * 60 +
                               d.seconds;
  return d.is_neg ? -seconds : seconds;
}

// How long each occurrence lasts: whole days (at least one) for a date, seconds
// for a time.
std::variant<std::int64_t, std::string> LengthOf(const EventProperties& event, const Zoned& start,
                                                 const MappingContext& context) {
  std::int64_t length = start.wall.is_date ? 1 : 0;
  if (event.end) {
    const auto end = ReadTime(*event.end, "DTEND", context);
    if (auto* reason = std::get_if<std::string>(&end)) return *reason;
    const Zoned& to = std::get<Zoned>(end);
    if (start.wall.is_date) {
      length = DateToJulian(to.wall.month, to.wall.day, to.wall.year) -
               DateToJulian(start.wall.month, start.wall.day, start.wall.year);
    } else {
      length = context.clock.InstantOf(to.wall, to.zone) -
               context.clock.InstantOf(start.wall, start.zone);
    }
  } else if (event.duration) {
    const std::int64_t seconds = SecondsOf(*event.duration);
    length = start.wall.is_date ? seconds / kSecondsPerDay : seconds;
  }
  if (start.wall.is_date) length = std::max<std::int64_t>(length, 1);
  return std::max<std::int64_t>(length, 0);
}

bool IsEmpty(const short* list) {
  return list[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

std::size_t CountOf(const short* list, std::size_t capacity) {
  std::size_t n = 0;
  while (n < capacity && list[n] != ICAL_RECURRENCE_ARRAY_MAX) ++n;
  return n;
}

// Empty, or the one value `expected`.
bool RestatesOnly(const short* list, int expected) {
  return IsEmpty(list) || (list[0] == expected && list[1] == ICAL_RECURRENCE_ARRAY_MAX);
}

bool IsFinite(const icalrecurrencetype& rule) {
  return rule.count != 0 || !icaltime_is_null_time(rule.until);
}

// How an endless rule repeats on the wall clock of its start: its kind and,
// for a weekly one, its weekdays (0 = Sunday).
struct Pattern {
  Repeat repeat = Repeat::kNone;
  std::set<int> weekdays;
};

std::variant<Pattern, const char*> PatternOf(const icalrecurrencetype& rule,
                                             const icaltimetype& origin) {
  if (rule.freq < ICAL_DAILY_RECURRENCE) return kFrequency;
  if (rule.interval != 1) return kInterval;
  if (!IsEmpty(rule.by_second) || !IsEmpty(rule.by_minute) || !IsEmpty(rule.by_hour) ||
      !IsEmpty(rule.by_year_day) || !IsEmpty(rule.by_week_no) || !IsEmpty(rule.by_set_pos) ||
      rule.rscale != nullptr) {
    return kRule;
  }
  Pattern pattern;
  const int weekday = icaltime_day_of_week(origin) - 1;  // libical: Sunday = 1
  switch (rule.freq) {
    case ICAL_YEARLY_RECURRENCE:
      if (!IsEmpty(rule.by_day)) return kRule;
      if (!RestatesOnly(rule.by_month, origin.month)) return kRule;
      if (!RestatesOnly(rule.by_month_day, origin.day)) return kRule;
      pattern.repeat = Repeat::kYearly;
      return pattern;
    case ICAL_MONTHLY_RECURRENCE:
      if (!IsEmpty(rule.by_day) || !IsEmpty(rule.by_month)) return kRule;
      if (!RestatesOnly(rule.by_month_day, origin.day)) return kRule;
      pattern.repeat = Repeat::kMonthly;
      return pattern;
    case ICAL_WEEKLY_RECURRENCE:
      if (!IsEmpty(rule.by_month) || !IsEmpty(rule.by_month_day)) return kRule;
      for (std::size_t i = 0; i < CountOf(rule.by_day, ICAL_BY_DAY_SIZE); ++i) {
        if (icalrecurrencetype_day_position(rule.by_day[i]) != 0) return kRule;
        pattern.weekdays.insert(
            static_cast<int>(icalrecurrencetype_day_day_of_week(rule.by_day[i])) - 1);
      }
      if (pattern.weekdays.empty()) pattern.weekdays.insert(weekday);
      pattern.repeat = Repeat::kWeekly;
      return pattern;
    case ICAL_DAILY_RECURRENCE:
      if (!IsEmpty(rule.by_day) || !IsEmpty(rule.by_month) || !IsEmpty(rule.by_month_day)) {
        return kRule;
      }
      pattern.repeat = Repeat::kDaily;
      return pattern;
    default:
      return kRule;
  }
}

// Calls `take` with each day from `first` up to (not including) `stop` on
// which a rule of `repeat` falls: every year on month/day, every month on
// day, every week on `weekdays`, every day; in order, while it returns true.
// A month or year without the day has no occurrence, as in a calendar.
template <typename Take>
void ForEachRuleDay(Repeat repeat, int month, int day, const std::set<int>& weekdays,
                    JulianDay first, JulianDay stop, Take&& take) {
  int m = 0, d = 0, y = 0;
  JulianToDate(first, m, d, y);
  switch (repeat) {
    case Repeat::kYearly:
      for (int year = y;; ++year) {
        if (!IsValidDate(month, day, year)) continue;
        const JulianDay date = DateToJulian(month, day, year);
        if (date >= stop || year > kLastImportYear) return;
        if (date >= first && !take(date)) return;
      }
    case Repeat::kMonthly:
      for (int mm = m, year = y; year <= kLastImportYear;
           mm = mm % 12 + 1, year += mm == 1 ? 1 : 0) {
        if (DateToJulian(mm, 1, year) >= stop) return;
        if (!IsValidDate(mm, day, year)) continue;
        const JulianDay date = DateToJulian(mm, day, year);
        if (date >= first && date < stop && !take(date)) return;
      }
      return;
    case Repeat::kWeekly:
    case Repeat::kDaily: {
      unsigned days = 0x7f;  // bit 0: Sunday
      if (repeat == Repeat::kWeekly) {
        days = 0;
        for (const int weekday : weekdays) days |= 1u << weekday;
      }
      for (JulianDay date = first, weekday = JulianDayOfWeek(first); date < stop;
           ++date, weekday = weekday == 6 ? 0 : weekday + 1) {
        if ((days >> weekday & 1u) != 0 && !take(date)) return;
      }
      return;
    }
    case Repeat::kNone:
      return;
  }
}

// A reminder pattern fixed to days: what a line of it is due on.
struct LinePattern {
  Repeat repeat = Repeat::kNone;
  int month = 0, day = 0;  // yearly: both; monthly: day
  std::set<int> weekdays;  // weekly
  std::optional<int> minute;

  bool DueOn(JulianDay jd) const {
    int m = 0, d = 0, y = 0;
    JulianToDate(jd, m, d, y);
    switch (repeat) {
      case Repeat::kYearly:
        return m == month && d == day;
      case Repeat::kMonthly:
        return d == day;
      case Repeat::kWeekly:
        return weekdays.count(JulianDayOfWeek(jd)) != 0;
      case Repeat::kDaily:
        return true;
      case Repeat::kNone:
        return false;
    }
    return false;
  }
};

LinePattern FixedAt(Repeat repeat, const LocalMoment& first, std::set<int> weekdays) {
  LinePattern line;
  line.repeat = repeat;
  int y = 0;
  JulianToDate(first.day, line.month, line.day, y);
  line.weekdays = std::move(weekdays);
  line.minute = first.minute;
  return line;
}

std::optional<ClockTime> ClockOf(const std::optional<int>& minute) {
  if (!minute) return std::nullopt;
  return ClockTime{*minute / 60, *minute % 60};
}

// The lines of a pattern: one for each weekday of a weekly one.
std::vector<ReminderEvent> EventsOf(const LinePattern& line, JulianDay near,
                                    const std::string& text) {
  ReminderEvent event;
  event.repeat = line.repeat;
  event.time = ClockOf(line.minute);
  event.text = text;
  std::vector<ReminderEvent> events;
  if (line.repeat == Repeat::kWeekly) {
    for (const int weekday : line.weekdays) {
      event.first = event.last = near + (weekday - JulianDayOfWeek(near) + 7) % 7;
      events.push_back(event);
    }
    return events;
  }
  if (line.repeat == Repeat::kYearly) {
    int m = 0, d = 0, y = 0;
    JulianToDate(near, m, d, y);
    while (!IsValidDate(line.month, line.day, y)) ++y;
    event.first = DateToJulian(line.month, line.day, y);
  } else if (line.repeat == Repeat::kMonthly) {
    JulianDay day = near;
    while (!line.DueOn(day)) ++day;
    event.first = day;
  } else {
    event.first = near;
  }
  event.last = event.first;
  events.push_back(event);
  return events;
}

// What a sample found out on the way.
struct SampleFacts {
  // It stopped at a moment at another minute than the first: no one line
  // can stand for the occurrences.
  bool otherMinute = false;
  // Each occurrence falls as many days after its day on the wall clock as
  // the first, and each is there.
  bool sameShift = true;
};

// The local moments of the occurrences of an endless rule of `pattern`
// from the day of `from` (a wall time of its zone) for `years` years. The
// rule repeats on the wall clock of its zone, which is counted here in days,
// without libical's general iterator: it is the costly part of an import.
// With `stopAtOtherMinute`, the first moment at another minute than the
// first ends it.
std::vector<LocalMoment> Sample(const Pattern& pattern, const Zoned& start,
                                const icaltimetype& from, int years, LocalClock& clock,
                                bool stopAtOtherMinute, SampleFacts& facts) {
  std::vector<LocalMoment> moments;
  moments.reserve(pattern.repeat == Repeat::kMonthly || pattern.repeat == Repeat::kYearly
                      ? static_cast<std::size_t>(years) * 12
                      : static_cast<std::size_t>(years) * 366);
  const JulianDay first = std::max(DateToJulian(start.wall.month, start.wall.day, start.wall.year),
                                   DateToJulian(from.month, from.day, from.year));
  int m = 0, d = 0, y = 0;
  JulianToDate(first, m, d, y);
  LocalClock::Span same;
  JulianDay shift = 0;
  ForEachRuleDay(pattern.repeat, start.wall.month, start.wall.day, pattern.weekdays, first,
                 DateToJulian(m, 1, std::min(y + years, kLastImportYear)), [&](JulianDay day) {
                   // Between two changes of either clock every occurrence
                   // moves alike: only one at each change is converted.
                   const std::int64_t wall = LocalClock::WallSecond(day, start.wall);
                   const auto local = same.Holds(wall)
                                          ? same.At(wall)
                                          : clock.ToLocal(day, start.wall, start.zone, same);
                   if (!local) {
                     facts.sameShift = false;
                     return true;
                   }
                   if (moments.empty()) {
                     shift = local->day - day;
                   } else {
                     if (local->minute != moments.front().minute) {
                       facts.otherMinute = true;
                       if (stopAtOtherMinute) return false;
                     }
                     if (local->day - day != shift) facts.sameShift = false;
                   }
                   moments.push_back(*local);
                   return true;
                 });
  return moments;
}

// What a line gets wrong of the sampled occurrences: those it has on a wrong
// day or at a wrong time, and the days it is due on between the first and
// last of them where nothing happens.
struct Misses {
  std::size_t differ = 0;
  std::size_t added = 0;

  bool Any() const { return differ + added > 0; }
};

Misses MissesOf(const LinePattern& line, const std::vector<LocalMoment>& moments) {
  Misses misses;
  if (moments.empty()) return misses;
  std::vector<JulianDay> due;
  ForEachRuleDay(line.repeat, line.month, line.day, line.weekdays, moments.front().day,
                 moments.back().day + 1, [&](JulianDay day) {
                   due.push_back(day);
                   return true;
                 });
  // Both in order: walk them side by side.
  std::size_t next = 0;
  JulianDay previous = moments.front().day - 1;
  for (const LocalMoment& m : moments) {
    for (; next < due.size() && due[next] < m.day; ++next) ++misses.added;
    const bool onDueDay = next < due.size() && due[next] == m.day;
    if (!onDueDay || m.minute != line.minute || m.day <= previous) ++misses.differ;
    if (onDueDay) ++next;
    previous = m.day;
  }
  return misses;
}

std::set<int> WeekdaysOf(const std::vector<LocalMoment>& moments) {
  // Gathered as bits: a series has hundreds of moments and seven weekdays.
  unsigned days = 0;
  for (const LocalMoment& m : moments) days |= 1u << JulianDayOfWeek(m.day);
  std::set<int> weekdays;
  for (int weekday = 0; weekday < 7; ++weekday) {
    if ((days >> weekday & 1u) != 0) weekdays.insert(weekday);
  }
  return weekdays;
}

icaltimetype WallOfDay(JulianDay day, const icaltimetype& like) {
  icaltimetype wall = like;
  JulianToDate(day, wall.month, wall.day, wall.year);
  wall.hour = wall.minute = wall.second = 0;
  return wall;
}

struct SeriesFacts {
  Zoned start;
  std::int64_t length = 0;
  std::span<const icalrecurrencetype> rules;  // the event's own
  std::vector<Instance> added;                // RDATEs and changed occurrences on their new day
  std::vector<Zoned> leftOut;                 // EXDATEs and cancelled occurrences
  std::vector<Zoned> replaced;                // occurrences that a changed one stands for
  ReminderText text;
};

// The lines of single occurrences: one-time ones, X-days for whole days, and
// one X-days line for a run of single whole days without a gap.
EventMapping OneTimeLines(std::vector<Instance> instances, LocalClock& clock) {
  EventMapping mapping;
  std::vector<std::pair<LocalMoment, const Instance*>> local;
  for (const Instance& instance : instances) {
    const auto moment = clock.ToLocal(instance.start.wall, instance.start.zone);
    if (!moment) {
      mapping.reason = kOutOfYears;
      return mapping;
    }
    local.emplace_back(*moment, &instance);
  }
  std::stable_sort(local.begin(), local.end(), [](const auto& a, const auto& b) {
    return std::pair(a.first.day, a.first.minute.value_or(-1)) <
           std::pair(b.first.day, b.first.minute.value_or(-1));
  });
  const bool run =
      local.size() > 1 && std::all_of(local.begin(), local.end(), [&](const auto& l) {
        return !l.first.minute && l.second->length == 1 && l.second->text == local[0].second->text;
      });
  bool consecutive = run;
  for (std::size_t i = 1; consecutive && i < local.size(); ++i) {
    consecutive = local[i].first.day == local[i - 1].first.day + 1;
  }
  if (consecutive) {
    ReminderEvent span;
    span.first = local.front().first.day;
    span.last = local.back().first.day;
    span.text = local[0].second->text->text;
    mapping.events.push_back(span);
    return mapping;
  }
  for (const auto& [moment, instance] : local) {
    ReminderEvent event;
    event.first = event.last = moment.day;
    event.text = instance->text->text;
    if (moment.minute) {
      event.time = ClockOf(moment.minute);
    } else if (instance->length > 1) {
      const std::int64_t last = std::int64_t{moment.day} + instance->length - 1;
      if (last > DateToJulian(12, 31, kLastImportYear)) {
        mapping.reason = kOutOfYears;
        mapping.events.clear();
        return mapping;
      }
      event.last = static_cast<JulianDay>(last);
    }
    mapping.events.push_back(event);
  }
  return mapping;
}

bool IsLeftOut(const Zoned& occurrence, const std::vector<Zoned>& list, LocalClock& clock) {
  return std::any_of(list.begin(), list.end(),
                     [&](const Zoned& z) { return SameOccurrence(occurrence, z, clock); });
}

// Calls `take` with each occurrence of a rule that ends by COUNT or UNTIL and
// repeats by `pattern`, in order, while it returns true.
template <typename Take>
void ForEachFiniteDay(const icalrecurrencetype& rule, const Pattern& pattern, const Zoned& start,
                      LocalClock& clock, Take&& take) {
  const JulianDay first = DateToJulian(start.wall.month, start.wall.day, start.wall.year);
  JulianDay stop = DateToJulian(12, 31, kLastImportYear) + 1;
  const bool byUntil = rule.count == 0;
  const icaltimetype& until = rule.until;
  std::int64_t untilInstant = 0;
  if (byUntil) {
    if (!IsRealTime(until)) return;
    // A day more: a zone ahead of UTC has occurrences on the day after a UTC end.
    stop = std::min(stop, DateToJulian(until.month, until.day, until.year) + 2);
    const icaltimezone* untilZone =
        icaltime_is_utc(until) ? icaltimezone_get_utc_timezone() : start.zone;
    if (!until.is_date && !start.wall.is_date) untilInstant = clock.InstantOf(until, untilZone);
  }
  const JulianDay untilDay = byUntil ? DateToJulian(until.month, until.day, until.year) : 0;
  int taken = 0;
  icaltimetype wall = start.wall;
  ForEachRuleDay(
      pattern.repeat, start.wall.month, start.wall.day, pattern.weekdays, first, stop,
      [&](JulianDay day) {
        if (!byUntil && taken == rule.count) return false;
        JulianToDate(day, wall.month, wall.day, wall.year);
        if (byUntil) {
          const bool byDate = until.is_date || start.wall.is_date;
          if (byDate ? day > untilDay : clock.InstantOf(wall, start.zone) > untilInstant) {
            return false;
          }
        }
        ++taken;
        return take(Zoned{wall, start.zone});
      });
}

// Every occurrence of a series that ends.
EventMapping FiniteSeries(const SeriesFacts& facts, LocalClock& clock) {
  std::vector<Instance> instances;
  std::size_t counted = 0;
  const auto add = [&](const Zoned& start) {
    ++counted;
    if (IsLeftOut(start, facts.leftOut, clock) || IsLeftOut(start, facts.replaced, clock)) return;
    if (instances.size() <= kMostOccurrences) {
      instances.push_back({start, facts.length, &facts.text});
    }
  };
  if (facts.rules.empty()) add(facts.start);
  const auto more = [&] { return counted <= kMostCounted && instances.size() <= kMostOccurrences; };
  for (const icalrecurrencetype& rule : facts.rules) {
    if (const auto pattern = PatternOf(rule, facts.start.wall);
        std::holds_alternative<Pattern>(pattern)) {
      // A rule a reminder could repeat by, cut off: its days counted directly.
      ForEachFiniteDay(rule, std::get<Pattern>(pattern), facts.start, clock, [&](const Zoned& t) {
        add(t);
        return more();
      });
      continue;
    }
    // With its zone, so that an UNTIL in UTC is held against the same moment.
    icaltimetype dtstart = facts.start.wall;
    if (facts.start.zone != nullptr && !dtstart.is_date) {
      dtstart = icaltime_set_timezone(&dtstart, facts.start.zone);
    }
    icalrecur_iterator* it = icalrecur_iterator_new(rule, dtstart);
    if (it == nullptr) continue;
    for (icaltimetype t = icalrecur_iterator_next(it);
         !icaltime_is_null_time(t) && counted <= kMostCounted &&
         instances.size() <= kMostOccurrences;
         t = icalrecur_iterator_next(it)) {
      if (!IsRealTime(t)) break;
      add({t, facts.start.zone});
    }
    icalrecur_iterator_free(it);
  }
  for (const Instance& extra : facts.added) {
    ++counted;
    if (instances.size() <= kMostOccurrences) instances.push_back(extra);
  }
  EventMapping mapping;
  if (counted > kMostCounted) {
    mapping.reason = "repeats more than " + WithThousands(kMostCounted) + " times";
    return mapping;
  }
  if (instances.size() > kMostOccurrences) {
    mapping.reason = "more than " + WithThousands(kMostOccurrences) + " dates";
    return mapping;
  }
  if (instances.empty()) {
    mapping.reason = kNothingLeft;
    return mapping;
  }
  return OneTimeLines(std::move(instances), clock);
}

std::string ExceptionsText(std::size_t leftOut, std::size_t moved) {
  std::string text;
  if (leftOut > 0) text = Plural(leftOut, "date", "dates") + " left out";
  if (moved > 0) {
    if (!text.empty()) text += " and ";
    text += Plural(moved, "date", "dates") + " moved";
  }
  return text;
}

// An endless series as its rule, and its RDATEs as one-time lines.
EventMapping EndlessSeries(const SeriesFacts& facts, const MappingContext& context) {
  EventMapping mapping;
  if (facts.rules.size() > 1) {
    mapping.reason = kSeveralRules;
    return mapping;
  }
  const icalrecurrencetype& rule = facts.rules.front();
  const auto kind = PatternOf(rule, facts.start.wall);
  if (auto* reason = std::get_if<const char*>(&kind)) {
    mapping.reason = *reason;
    return mapping;
  }
  if (facts.start.wall.is_date && facts.length > 1) {
    mapping.reason = kLongRepeat;
    return mapping;
  }
  const Pattern& pattern = std::get<Pattern>(kind);
  const std::size_t leftOut = facts.leftOut.size();
  const std::size_t moved = facts.replaced.size();
  if (leftOut + moved > 0) {
    if (!context.approximate) {
      mapping.reason = "repeats forever with " + ExceptionsText(leftOut, moved);
      return mapping;
    }
    mapping.approximation = "imported as its rule, which brings back " +
                            ExceptionsText(leftOut, moved) + " on their old days";
    if (moved > 0 && leftOut == 0) {
      mapping.approximation = "imported as its rule, which keeps " +
                              Plural(moved, "date", "dates") + " moved on their old days";
    }
  }

  const auto first = ToLocal(facts.start.wall, facts.start.zone);
  if (!first) {
    mapping.reason = kOutOfYears;
    return mapping;
  }
  LinePattern line;
  if (facts.start.zone == nullptr) {
    // Floating or whole days: the wall clock is the local one.
    line = FixedAt(pattern.repeat, *first, pattern.weekdays);
  } else {
    const int years = pattern.repeat == Repeat::kWeekly || pattern.repeat == Repeat::kDaily
                          ? kYearsComparedWeekly
                          : kYearsCompared;
    SampleFacts sampled;
    const std::vector<LocalMoment> moments =
        Sample(pattern, facts.start, facts.start.wall, years, context.clock, true, sampled);
    if (moments.empty()) {
      mapping.reason = kNothingLeft;
      return mapping;
    }
    line = FixedAt(pattern.repeat, moments.front(), WeekdaysOf(moments));
    // A daily or weekly rule moved alike throughout is its line shifted: on
    // each due day, at one minute, with no due day between two occurrences.
    const bool shifted = (pattern.repeat == Repeat::kDaily || pattern.repeat == Repeat::kWeekly) &&
                         sampled.sameShift && !sampled.otherMinute;
    if (!shifted && (sampled.otherMinute || MissesOf(line, moments).Any())) {
      if (!context.approximate) {
        mapping.reason = kZoneMoves;
        return mapping;
      }
      const icaltimetype from = WallOfDay(std::max(context.today, first->day), facts.start.wall);
      SampleFacts ignored;
      const std::vector<LocalMoment> next =
          Sample(pattern, facts.start, from, kYearsApproximated, context.clock, false, ignored);
      if (next.empty()) {
        mapping.reason = kNothingLeft;
        return mapping;
      }
      std::vector<LocalMoment> year;
      for (const LocalMoment& m : next) {
        if (m.day < next.front().day + 365) year.push_back(m);
      }
      const auto weekdays =
          pattern.repeat == Repeat::kWeekly
              ? WeekdaysOf({year.begin(),
                            year.begin() +
                                static_cast<long>(std::min(year.size(), pattern.weekdays.size()))})
              : std::set<int>{};
      line = FixedAt(pattern.repeat, year.front(), weekdays);
      const Misses misses = MissesOf(line, year);
      std::string wrong = "at its local time from " + JulianToDateText(year.front().day) + "; " +
                          Plural(misses.differ, "occurrence", "occurrences") + " a year then " +
                          (misses.differ == 1 ? "differs" : "differ");
      if (misses.added > 0) {
        wrong += ", and it is due on " + Plural(misses.added, "day", "days") +
                 " a year on which nothing happens";
      }
      mapping.approximation = mapping.approximation.empty()
                                  ? "imported " + wrong
                                  : mapping.approximation + ", and " + wrong;
    }
  }
  mapping.events = EventsOf(line, first->day, facts.text.text);

  std::vector<Instance> extra;
  for (const Instance& added : facts.added) {
    const auto local = ToLocal(added.start.wall, added.start.zone);
    if (!local) continue;
    if (line.DueOn(local->day) && local->minute == line.minute) continue;  // the rule has it
    extra.push_back(added);
  }
  if (!extra.empty()) {
    EventMapping once = OneTimeLines(std::move(extra), context.clock);
    mapping.events.insert(mapping.events.end(), once.events.begin(), once.events.end());
  }
  return mapping;
}

// What a changed occurrence does to its series.
void ApplyOverride(const EventProperties& change, SeriesFacts& facts,
                   std::vector<ReminderText>& texts, const MappingContext& context) {
  if (!change.recurrenceId) return;
  const auto which = ReadTime(*change.recurrenceId, "RECURRENCE-ID", context);
  if (!std::holds_alternative<Zoned>(which)) return;
  const Zoned& original = std::get<Zoned>(which);
  if (change.cancelled) {
    facts.leftOut.push_back(original);
    return;
  }
  Zoned start = original;
  if (change.start) {
    const auto read = ReadTime(*change.start, "DTSTART", context);
    if (!std::holds_alternative<Zoned>(read)) return;
    start = std::get<Zoned>(read);
  }
  const auto length = LengthOf(change, start, context);
  facts.replaced.push_back(original);
  texts.push_back(!change.summary.empty() ? ToReminderText(change.summary, kTextWidth)
                                          : facts.text);
  facts.added.push_back(
      {start,
       std::holds_alternative<std::int64_t>(length) ? std::get<std::int64_t>(length) : facts.length,
       nullptr});
}

}  // namespace

std::string SummaryOf(icalcomponent* component) {
  const char* summary = icalcomponent_get_summary(component);
  return ToReminderText(summary != nullptr ? summary : "", kTextWidth).text;
}

std::string SummaryOf(const EventProperties& event) {
  return ToReminderText(event.summary, kTextWidth).text;
}

EventMapping MapEvent(const EventProperties& event, const std::vector<EventProperties>& overrides,
                      bool cancelled, const MappingContext& context) {
  EventMapping mapping;
  if (event.unreadable != nullptr) {
    mapping.reason = CannotRead(event.unreadable);
    return mapping;
  }
  if (cancelled || event.cancelled) {
    mapping.reason = kCancelled;
    return mapping;
  }
  if (!event.start) {
    mapping.reason = kNoStart;
    return mapping;
  }
  SeriesFacts facts;
  const auto start = ReadTime(*event.start, "DTSTART", context);
  if (auto* reason = std::get_if<std::string>(&start)) {
    mapping.reason = *reason;
    return mapping;
  }
  facts.start = std::get<Zoned>(start);
  const auto length = LengthOf(event, facts.start, context);
  if (auto* reason = std::get_if<std::string>(&length)) {
    mapping.reason = *reason;
    return mapping;
  }
  facts.length = std::get<std::int64_t>(length);
  facts.text = ToReminderText(event.summary, kTextWidth);
  mapping.textChanged = facts.text.changed;
  facts.rules = event.rules;  // a view: a rule is kilobytes
  for (const TimeProperty& rdate : event.added) {
    const auto read = ReadTime(rdate, "RDATE", context);
    if (auto* reason = std::get_if<std::string>(&read)) {
      mapping.reason = *reason;
      return mapping;
    }
    facts.added.push_back({std::get<Zoned>(read), facts.length, nullptr});
  }
  for (const TimeProperty& exdate : event.leftOut) {
    const auto read = ReadTime(exdate, "EXDATE", context);
    if (auto* reason = std::get_if<std::string>(&read)) {
      mapping.reason = *reason;
      return mapping;
    }
    facts.leftOut.push_back(std::get<Zoned>(read));
  }
  // The texts of changed occurrences live here while the instances point at them.
  std::vector<ReminderText> texts;
  texts.reserve(overrides.size());
  const std::size_t ownAdded = facts.added.size();
  for (const EventProperties& change : overrides) ApplyOverride(change, facts, texts, context);
  for (std::size_t i = 0; i < facts.added.size(); ++i) {
    facts.added[i].text = i < ownAdded ? &facts.text : &texts[i - ownAdded];
  }

  const bool endless = std::any_of(facts.rules.begin(), facts.rules.end(),
                                   [](const auto& r) { return !IsFinite(r); });
  EventMapping result =
      endless ? EndlessSeries(facts, context) : FiniteSeries(facts, context.clock);
  result.textChanged = mapping.textChanged;
  if (!result.reason.empty()) result.events.clear();
  return result;
}

}  // namespace bn
