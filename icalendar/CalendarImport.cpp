#include "icalendar/CalendarImport.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <tuple>
#include <unordered_map>

#include "icalendar/CalendarText.h"
#include "icalendar/EventMapping.h"
#include "icalendar/EventProperties.h"
#include "icalendar/IcalComponent.h"
#include "icalendar/ReminderEvent.h"
#include "platform/os/Files.h"
#include "store/ReminderFile.h"

namespace bn {
namespace {

// The reasons a component is skipped, as the user reads them.
constexpr const char* kToDo = "a to-do";
constexpr const char* kJournal = "a journal entry";
constexpr const char* kNoEvent = "not an event";
constexpr const char* kUnreadable = "it cannot be read";
constexpr const char* kNoText = "a daily reminder needs a text";

const char* ReasonToSkip(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::kToDo:
      return kToDo;
    case ComponentKind::kJournal:
      return kJournal;
    default:
      return kNoEvent;
  }
}

std::string_view TextOf(std::string_view text, const ComponentSpan& span) {
  return text.substr(span.begin, span.end - span.begin);
}

// libical's parser does not survive memory that runs out (it writes through
// the null pointer it was given), and its tree of a component takes about 20
// times the component's text (the plain reader's lists of dates, three): a
// component whose reading might not fit in the memory the program may use,
// beside the calendar, is left unread, as one that cannot be read. No
// calendar program writes one of even a megabyte.
constexpr std::uintmax_t kReadMemoryPerByte = 64;

bool TooLargeToRead(std::string_view componentText) {
  // ReadableFileLimit is a quarter of the memory the program may use.
  static const std::uintmax_t most = ReadableFileLimit() * 4 / kReadMemoryPerByte;
  return componentText.size() > most;
}

IcalComponent Parse(std::string_view componentText) {
  if (TooLargeToRead(componentText)) return nullptr;
  return IcalComponent(icalparser_parse_string(std::string(componentText).c_str()));
}

// A zone rule that repeats more often than monthly (or names several hours,
// minutes, seconds or weekdays) would have libical expand it without end.
bool IsTameZone(icalcomponent* zone) {
  for (icalcomponent* part = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT);
       part != nullptr; part = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
    for (icalproperty* p = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY);
         p != nullptr; p = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY)) {
      const icalrecurrencetype rule = icalproperty_get_rrule(p);
      if (rule.freq < ICAL_MONTHLY_RECURRENCE || rule.freq == ICAL_NO_RECURRENCE) return false;
      if (rule.by_second[0] != ICAL_RECURRENCE_ARRAY_MAX ||
          rule.by_minute[0] != ICAL_RECURRENCE_ARRAY_MAX ||
          rule.by_hour[1] != ICAL_RECURRENCE_ARRAY_MAX ||
          rule.by_day[1] != ICAL_RECURRENCE_ARRAY_MAX ||
          rule.by_year_day[0] != ICAL_RECURRENCE_ARRAY_MAX ||
          rule.by_week_no[0] != ICAL_RECURRENCE_ARRAY_MAX) {
        return false;
      }
    }
  }
  return true;
}

// One version of an event that has a UID, as the first walk notes it.
// Kept small, as there is one for nearly every event: a SEQUENCE beyond 32
// bits (none that a calendar program writes) waits in VersionPlan's list,
// and only the few that change an occurrence hold its RECURRENCE-ID.
struct Version {
  std::uint64_t uid;
  std::uint32_t index;  // of the component, in the file
  std::int32_t sequence;
};
struct ChangeVersion {
  std::uint64_t uid, recurrenceId;
  std::uint32_t index;
  std::int32_t sequence;
};
constexpr std::int32_t kLongSequence = INT32_MIN;
// The components a 32-bit index can count: a text of more would be hundreds
// of gigabytes.
constexpr std::size_t kMostComponents = UINT32_MAX;

// Which events stand, by UID: of the versions of a series (or of one changed
// occurrence of it) the one with the highest SEQUENCE, the later on a tie;
// the changed occurrences of a series go with it, and stand alone only where
// the series is not in the file.
struct VersionPlan {
  std::vector<bool> superseded;  // by component: another version stands for it
  // By series: its changed occurrences, in file order.
  std::unordered_map<std::size_t, std::vector<std::size_t>> changes;
};

VersionPlan PlanVersions(std::vector<Version> series, std::vector<ChangeVersion> changes,
                         std::size_t components,
                         const std::unordered_map<std::uint32_t, long long>& longSequences) {
  // Sorted, the versions of a UID and of each of its occurrences stand
  // together, in file order: a pass over both lists is all it takes.
  std::sort(series.begin(), series.end(), [](const Version& a, const Version& b) {
    return std::tie(a.uid, a.index) < std::tie(b.uid, b.index);
  });
  std::sort(changes.begin(), changes.end(), [](const ChangeVersion& a, const ChangeVersion& b) {
    return std::tie(a.uid, a.recurrenceId, a.index) < std::tie(b.uid, b.recurrenceId, b.index);
  });
  VersionPlan plan;
  plan.superseded.assign(components, false);
  // Of the versions from `next` on that `same` holds together, the one that
  // stands; `next` then follows them.
  const auto standing = [&](const auto& list, std::size_t& next, auto&& same) {
    const auto sequenceOf = [&](const auto& v) -> long long {
      return v.sequence != kLongSequence ? v.sequence : longSequences.at(v.index);
    };
    const auto* stands = &list[next];
    for (; next < list.size() && same(list[next]); ++next) {
      const auto& version = list[next];
      if (sequenceOf(version) >= sequenceOf(*stands)) {
        plan.superseded[stands->index] = true;
        stands = &version;
      } else {
        plan.superseded[version.index] = true;
      }
    }
    plan.superseded[stands->index] = false;
    return static_cast<std::size_t>(stands->index);
  };
  std::size_t inSeries = 0, inChanges = 0;
  while (inSeries < series.size() || inChanges < changes.size()) {
    const std::uint64_t uid =
        inChanges == changes.size() ||
                (inSeries < series.size() && series[inSeries].uid < changes[inChanges].uid)
            ? series[inSeries].uid
            : changes[inChanges].uid;
    std::size_t master = SIZE_MAX;
    if (inSeries < series.size() && series[inSeries].uid == uid) {
      master = standing(series, inSeries, [&](const Version& v) { return v.uid == uid; });
    }
    std::vector<std::size_t> changed;
    while (inChanges < changes.size() && changes[inChanges].uid == uid) {
      const std::uint64_t occurrence = changes[inChanges].recurrenceId;
      changed.push_back(standing(changes, inChanges, [&](const ChangeVersion& v) {
        return v.uid == uid && v.recurrenceId == occurrence;
      }));
    }
    if (master != SIZE_MAX && !changed.empty()) {
      for (const std::size_t index : changed) plan.superseded[index] = true;
      std::sort(changed.begin(), changed.end());
      plan.changes.emplace(master, std::move(changed));
    }
  }
  return plan;
}

// Where each component lies, as the first walk finds them, so that the
// second goes straight to them instead of reading every line again: a few
// bytes each, the distances from the end of the one before and from its
// start, with its kind and, where it changes, its VCALENDAR.
class ComponentPlaces {
 public:
  void Add(const ComponentSpan& span, std::size_t calendar) {
    const bool otherCalendar = calendar != calendar_;
    bytes_.push_back(static_cast<std::uint8_t>(static_cast<unsigned>(span.kind) << 1 |
                                               (otherCalendar ? 1u : 0u)));
    if (otherCalendar) Put(calendar);
    Put(span.begin - end_);
    Put(span.end - span.begin);
    end_ = span.end;
    calendar_ = calendar;
  }
  void Reserve(std::size_t components) { bytes_.reserve(components * 5); }

  // each(const ComponentSpan& span, std::size_t calendar), in order; the
  // span holds its kind and place only.
  template <class Each>
  void ForEach(Each&& each) const {
    std::size_t at = 0, end = 0, calendar = 0;
    while (at < bytes_.size()) {
      const std::uint8_t head = bytes_[at++];
      if ((head & 1u) != 0) calendar = Get(at);
      ComponentSpan span;
      span.kind = static_cast<ComponentKind>(head >> 1);
      span.begin = end + Get(at);
      span.end = span.begin + Get(at);
      end = span.end;
      each(span, calendar);
    }
  }

 private:
  // Seven bits a byte, the lowest first; the high bit says more follow.
  void Put(std::size_t n) {
    for (; n >= 0x80; n >>= 7) bytes_.push_back(static_cast<std::uint8_t>(n | 0x80));
    bytes_.push_back(static_cast<std::uint8_t>(n));
  }
  std::size_t Get(std::size_t& at) const {
    std::size_t n = 0;
    for (int shift = 0;; shift += 7) {
      const std::uint8_t byte = bytes_[at++];
      n |= static_cast<std::size_t>(byte & 0x7f) << shift;
      if ((byte & 0x80) == 0) return n;
    }
  }

  std::vector<std::uint8_t> bytes_;
  std::size_t end_ = 0, calendar_ = 0;
};

class Importer {
 public:
  Importer(std::string_view text, const ImportOptions& options, CalendarImport& result)
      : text_(text), result_(result), zones_(icalcomponent_new(ICAL_VCALENDAR_COMPONENT)) {
    context_.zones = zones_.get();
    context_.approximate = options.approximate;
    context_.today = options.today;
    release_ = options.release;
  }

  // The first walk: the zones, the versions of events, and where each
  // component lies.
  void Note(const ComponentSpan& span, std::size_t calendar) {
    const std::size_t index = components_++;
    places_.Add(span, calendar);
    if (span.kind == ComponentKind::kTimeZone) AddZone(span);
    if (span.kind != ComponentKind::kEvent || span.uid == 0 || index > kMostComponents) return;
    const auto small = static_cast<std::int32_t>(span.sequence);
    const bool fits = small == span.sequence && small != kLongSequence;
    if (!fits) longSequences_.emplace(static_cast<std::uint32_t>(index), span.sequence);
    const auto at = static_cast<std::uint32_t>(index);
    const std::int32_t sequence = fits ? small : kLongSequence;
    if (span.recurrenceId == 0) {
      versions_.push_back({span.uid, at, sequence});
      return;
    }
    changeVersions_.push_back({span.uid, span.recurrenceId, at, sequence});
    // A changed occurrence is read with its series, which may come first.
    changeSpans_.emplace(index, std::pair(span, calendar));
  }

  // Room for the versions of about as many events as the text has: grown
  // by doubling instead, the list would for a moment take three times its size.
  void Expect(std::size_t events) {
    versions_.reserve(events);
    places_.Reserve(events);
  }

  // The second walk: each event, in the order of the file.
  void TakeAll(const std::vector<bool>& cancelling) {
    std::size_t index = 0;
    places_.ForEach([&](const ComponentSpan& span, std::size_t calendar) {
      Take(span, index++, cancelling, calendar);
    });
  }

  bool TooMany() const { return components_ > kMostComponents; }

  void Plan() {
    plan_ = PlanVersions(std::move(versions_), std::move(changeVersions_), components_,
                         longSequences_);
    versions_ = {};
    changeVersions_ = {};
    longSequences_ = {};
  }

  void Take(ComponentSpan span, std::size_t index, const std::vector<bool>& cancelling,
            std::size_t calendar) {
    if (cancelling[calendar]) span.cancelled = true;
    if (span.kind == ComponentKind::kTimeZone) return;
    if (span.kind != ComponentKind::kEvent) {
      const IcalComponent component = Parse(MappedPropertiesOf(TextOf(text_, span)).text);
      Skip(component ? SummaryOf(component.get()) : "", ReasonToSkip(span.kind));
      return;
    }
    if (plan_.superseded[index]) return;
    std::vector<ComponentSpan> changes;
    if (const auto found = plan_.changes.find(index); found != plan_.changes.end()) {
      for (const std::size_t change : found->second) {
        auto [changeSpan, changeCalendar] = changeSpans_.at(change);
        if (cancelling[changeCalendar]) changeSpan.cancelled = true;
        changes.push_back(changeSpan);
      }
    }
    ImportEvent(span, changes);
    if (release_) release_(span.end);
  }

 private:
  void AddZone(const ComponentSpan& span) {
    IcalComponent zone = Parse(TextOf(text_, span));
    if (!zone || icalcomponent_isa(zone.get()) != ICAL_VTIMEZONE_COMPONENT) return;
    if (!IsTameZone(zone.get())) {
      icalproperty* tzid = icalcomponent_get_first_property(zone.get(), ICAL_TZID_PROPERTY);
      if (tzid != nullptr) context_.refusedZones.emplace_back(icalproperty_get_tzid(tzid));
      return;
    }
    icalcomponent_add_component(zones_.get(), zone.release());
  }

  void Skip(std::string_view summary, std::string_view reason) {
    result_.skipped.Add(summary, reason);
  }

  // The event's properties, read plainly where they are plain and by libical
  // otherwise; nothing when libical cannot read it as an event either.
  std::optional<EventProperties> ReadEvent(const ComponentSpan& span) const {
    const std::string_view raw = TextOf(text_, span);
    if (TooLargeToRead(raw)) return std::nullopt;
    if (std::optional<EventProperties> plain = ReadPlainEvent(raw)) return plain;
    const EventText event = MappedPropertiesOf(raw);
    const IcalComponent vevent = Parse(event.text);
    if (!vevent || icalcomponent_isa(vevent.get()) != ICAL_VEVENT_COMPONENT) return std::nullopt;
    return ReadIcalEvent(vevent.get(), event);
  }

  void ImportEvent(const ComponentSpan& span, const std::vector<ComponentSpan>& changeSpans) {
    const std::optional<EventProperties> event = ReadEvent(span);
    if (!event) {
      Skip("", kUnreadable);
      return;
    }
    std::vector<EventProperties> changes;
    for (const ComponentSpan& changeSpan : changeSpans) {
      std::optional<EventProperties> change = ReadEvent(changeSpan);
      if (!change) continue;
      if (changeSpan.cancelled) change->cancelled = true;
      changes.push_back(std::move(*change));
    }
    EventMapping mapping =
        MapEvent(*event, changes, span.cancelled && span.recurrenceId == 0, context_);
    // Only what is skipped or approximated is named.
    const auto summary = [&] { return SummaryOf(*event); };
    if (!mapping.reason.empty()) {
      Skip(summary(), mapping.reason);
      return;
    }
    // All of an event's lines, or none of them.
    entries_.clear();
    for (ReminderEvent& event : mapping.events) {
      std::optional<ReminderEntry> entry = EntryOfEvent(std::move(event));
      if (!entry) {
        Skip(summary(), kNoText);
        return;
      }
      entries_.push_back(std::move(*entry));
    }
    for (const ReminderEntry& entry : entries_) result_.lines.Add(entry);
    if (mapping.textChanged) ++result_.textsChanged;
    if (!mapping.approximation.empty()) {
      result_.approximated.Add(summary(), mapping.approximation);
    }
  }

  std::string_view text_;
  CalendarImport& result_;
  IcalComponent zones_;
  MappingContext context_;
  std::function<void(std::size_t)> release_;
  std::size_t components_ = 0;  // noted in the first walk
  std::vector<Version> versions_;
  std::vector<ChangeVersion> changeVersions_;
  ComponentPlaces places_;
  std::vector<ReminderEntry> entries_;  // of the event mapped last
  std::unordered_map<std::uint32_t, long long> longSequences_;  // by index
  std::unordered_map<std::size_t, std::pair<ComponentSpan, std::size_t>> changeSpans_;
  VersionPlan plan_;
};

}  // namespace

// About how many events the text holds (those written in upper case), read
// a part at a time and each part given back, as the walks do.
std::size_t CountEvents(std::string_view text, const std::function<void(std::size_t)>& release) {
  constexpr std::string_view kBegin = "BEGIN:VEVENT";
  constexpr std::size_t kPart = 4 << 20;
  std::size_t events = 0;
  for (std::size_t part = 0; part < text.size(); part += kPart) {
    // A marker that starts in this part, even one that ends in the next.
    const std::string_view piece = text.substr(part, kPart + kBegin.size() - 1);
    for (std::size_t at = piece.find(kBegin); at != std::string_view::npos && at < kPart;
         at = piece.find(kBegin, at + 1)) {
      ++events;
    }
    if (release) release(std::min(part + kPart, text.size()));
  }
  return events;
}

CalendarImport ImportCalendar(std::string_view text, const ImportOptions& options) {
  CalendarImport result;
  result.error = CheckCalendarText(text, options.release);
  if (!result.error.empty()) return result;
  // Two walks over the text, so that what is held follows the versions of
  // events, not every component: the first reads every line, and finds the
  // zones, which version of each event stands, where each component lies and
  // whether the text is a calendar at all; the second goes to each event and
  // maps it.
  Importer importer(text, options, result);
  importer.Expect(CountEvents(text, options.release));
  std::vector<bool> cancelling;
  result.error = WalkCalendar(
      text, [&](const ComponentSpan& span, std::size_t calendar) { importer.Note(span, calendar); },
      cancelling, options.release);
  if (!result.error.empty()) return result;
  if (importer.TooMany()) {
    result.error = "it holds more than " + std::to_string(kMostComponents) + " components";
    return result;
  }
  importer.Plan();
  // The events' own STATUS is read with them; their versions are known.
  importer.TakeAll(cancelling);
  return result;
}

namespace {

constexpr char kHolidayClass = 'P';
constexpr char kYearlyClass = 'Y';
constexpr std::size_t kClassColumn = 1;
// A file whose lines take up to this many bytes is kept while it is read.
constexpr std::size_t kFewFileBytes = 1 << 20;

// Each line of `text`, whose lines are each LF ended.
template <typename Each>
void ForEachLineOf(std::string_view text, Each&& each) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    each(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
}

void CountUp(std::uint32_t& count) {
  if (count < UINT32_MAX) ++count;
}

}  // namespace

void ImportNotes::Add(std::string_view summary, std::string_view reason) {
  std::string line;
  line.reserve(reason.size() + 1 + summary.size());
  line.append(reason).append(1, '\t').append(summary);
  lines_.Add(line);
}

LinesAlreadyThere::LinesAlreadyThere(JoinedLines& lines)
    : lines_(lines), longest_(lines.Longest()) {}

LinesAlreadyThere::Slot* LinesAlreadyThere::Find(std::string_view line, std::uint64_t hash,
                                                std::uint64_t place) {
  const auto tag = static_cast<std::uint32_t>(hash);
  // The upper half of the hash picks the slot, whatever the table's size.
  std::size_t i = static_cast<std::size_t>(
      (static_cast<unsigned __int128>(hash) * slots_.size()) >> 64);
  for (;; i = i + 1 == slots_.size() ? 0 : i + 1) {
    Slot& slot = slots_[i];
    if (slot.place == kFree) return &slot;
    if (slot.tag != tag) continue;
    if (slot.place == place) return &slot;
    // A line that cannot be read back is taken for another: the walk that
    // drops lines fails on it too, and says so.
    if (const auto text = reader_->LineAt(slot.place); text && *text == line) return &slot;
  }
}

void LinesAlreadyThere::Count(std::string_view fileLine) {
  if (reader_) return CountInTable(fileLine);
  if (few_.size() + fileLine.size() < kFewFileBytes) {
    few_.append(fileLine).push_back('\n');
    return;
  }
  // The file is no small one: the table over the import's lines takes it.
  slots_.resize(lines_.Count() + lines_.Count() / 3 + 1);
  reader_.emplace(lines_);
  lines_.ForEachAt([&](std::string_view line, std::uint64_t place) {
    const std::uint64_t hash = std::hash<std::string_view>{}(line);
    Slot* slot = Find(line, hash, place);
    if (slot->place == kFree) *slot = {place, static_cast<std::uint32_t>(hash), 0};
  });
  ForEachLineOf(few_, [&](std::string_view line) { CountInTable(line); });
  few_ = std::string();
  CountInTable(fileLine);
}

void LinesAlreadyThere::CountInTable(std::string_view fileLine) {
  if (fileLine.size() > longest_) return;
  const auto countIn = [this](std::string_view line) {
    Slot* same = Find(line, std::hash<std::string_view>{}(line));
    if (same->place != kFree) CountUp(same->count);
  };
  countIn(fileLine);
  if (fileLine.size() > kClassColumn && fileLine[0] == ' ' &&
      fileLine[kClassColumn] == kHolidayClass) {
    holiday_.assign(fileLine);
    holiday_[kClassColumn] = kYearlyClass;
    countIn(holiday_);
  }
}

std::size_t LinesAlreadyThere::DropFew(JoinedLines& lines) {
  // Each of the file's lines, and the yearly form of each holiday line: how
  // many of the import's lines of that text they account for.
  std::unordered_map<std::string_view, std::uint32_t> counts;
  std::string yearly;
  yearly.reserve(few_.size());  // never moves: the table's keys point into it
  ForEachLineOf(few_, [&](std::string_view line) {
    CountUp(counts[line]);
    if (line.size() > kClassColumn && line[0] == ' ' && line[kClassColumn] == kHolidayClass) {
      const std::size_t at = yearly.size();
      yearly.append(line);
      yearly[at + kClassColumn] = kYearlyClass;
      CountUp(counts[std::string_view(yearly).substr(at, line.size())]);
    }
  });
  std::vector<bool> keep;
  keep.reserve(lines.Count());
  std::size_t dropped = 0;
  lines.ForEach([&](std::string_view line) {
    const auto found = counts.find(line);
    const bool there = found != counts.end() && found->second > 0;
    keep.push_back(!there);
    if (there) {
      --found->second;
      ++dropped;
    }
  });
  few_ = std::string();
  if (dropped > 0) lines.KeepOnly(keep);
  return dropped;
}

std::size_t LinesAlreadyThere::DropFrom(JoinedLines& lines) {
  if (!reader_) return few_.empty() ? 0 : DropFew(lines);
  std::vector<bool> keep;
  keep.reserve(lines.Count());
  std::size_t dropped = 0;
  lines.ForEachAt([&](std::string_view line, std::uint64_t place) {
    Slot* slot = Find(line, std::hash<std::string_view>{}(line), place);
    keep.push_back(slot->count == 0);
    if (slot->count > 0) {
      --slot->count;
      ++dropped;
    }
  });
  // The lines are about to change under the table.
  slots_ = std::vector<Slot>();
  reader_.reset();
  lines.KeepOnly(keep);
  return dropped;
}

NewEntries DropEntriesAlreadyThere(JoinedLines lines, std::string_view fileBytes) {
  LinesAlreadyThere there(lines);
  for (const std::string_view line : SplitLines(fileBytes)) there.Count(line);
  NewEntries result;
  result.alreadyThere = there.DropFrom(lines);
  result.lines = std::move(lines);
  return result;
}

}  // namespace bn
