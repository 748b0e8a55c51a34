#include "icalendar/CalendarText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "icalendar/Fnv1a.h"

namespace bn {
namespace {

constexpr const char* kNotCalendar =
    "no complete iCalendar calendar in it (BEGIN:VCALENDAR ... END:VCALENDAR), "
    "or it is cut short";

std::string Upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

// The view of one physical line at `pos` without its line end, and the
// offset of the next.
std::string_view PhysicalLine(std::string_view text, std::size_t pos, std::size_t& next) {
  std::size_t lineFeed = text.find('\n', pos);
  if (lineFeed == std::string_view::npos) lineFeed = text.size();
  next = std::min(lineFeed + 1, text.size());
  std::string_view line = text.substr(pos, lineFeed - pos);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool IsContinuation(std::string_view line) {
  return !line.empty() && (line[0] == ' ' || line[0] == '\t');
}

ComponentKind KindOf(std::string_view name) {
  if (name == "VEVENT") return ComponentKind::kEvent;
  if (name == "VTIMEZONE") return ComponentKind::kTimeZone;
  if (name == "VTODO") return ComponentKind::kToDo;
  if (name == "VJOURNAL") return ComponentKind::kJournal;
  return ComponentKind::kOther;
}

// The part after "BEGIN:" or "END:", upper case.
std::string Marker(std::string_view line, std::string_view prefix) {
  if (line.size() < prefix.size()) return {};
  if (Upper(line.substr(0, prefix.size())) != prefix) return {};
  std::string name = Upper(line.substr(prefix.size()));
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
  return name;
}

// Never 0, which stands for none.
std::uint64_t HashOf(std::string_view text) {
  const std::uint64_t hash = Fnv1a(text);
  return hash == 0 ? 1 : hash;
}

void NoteEventProperty(std::string_view line, ComponentSpan& span) {
  const std::string name = ContentLineName(line);
  if (name == "UID") {
    const std::string_view uid = ContentLineValue(line);
    span.uid = uid.empty() ? 0 : HashOf(uid);
  } else if (name == "RECURRENCE-ID") {
    // Parameters and value: the same occurrence is written the same way.
    span.recurrenceId = HashOf(line.substr(name.size()));
  } else if (name == "SEQUENCE") {
    span.sequence = std::strtoll(std::string(ContentLineValue(line)).c_str(), nullptr, 10);
  } else if (name == "STATUS") {
    if (Upper(ContentLineValue(line)) == "CANCELLED") span.cancelled = true;
  }
}

}  // namespace

bool ContentLines::Next() {
  if (pos_ >= text_.size()) return false;
  begin_ = pos_;
  std::size_t next = 0;
  const std::string_view first = PhysicalLine(text_, pos_, next);
  line_ = first;
  bool folded = false;
  while (next < text_.size()) {
    std::size_t after = 0;
    const std::string_view more = PhysicalLine(text_, next, after);
    if (!IsContinuation(more)) break;
    if (!folded) joined_.assign(first);
    folded = true;
    joined_.append(more.substr(1));
    next = after;
  }
  if (folded) line_ = joined_;
  pos_ = end_ = next;
  return true;
}

std::string ContentLineName(std::string_view line) {
  const std::size_t stop = line.find_first_of(";:");
  return Upper(line.substr(0, stop));
}

std::string_view ContentLineValue(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return line.substr(i + 1);
  }
  return {};
}

constexpr std::size_t kReleaseEvery = 4 << 20;
constexpr const char* kBinary = "it holds binary data, not iCalendar text";
// libical's reader takes time that grows with the square of a line's length
// (a line of 4 MiB costs seconds), and calendars fold their lines at 75
// bytes: a longer line is no calendar meant for people.
constexpr std::size_t kLongestLine = 64 * 1024;

std::string CheckCalendarText(std::string_view text,
                              const std::function<void(std::size_t)>& release) {
  std::size_t lineNumber = 1, released = 0;
  for (std::size_t pos = 0; pos < text.size(); ++lineNumber) {
    std::size_t lineFeed = text.find('\n', pos);
    if (lineFeed == std::string_view::npos) lineFeed = text.size();
    if (lineFeed - pos > kLongestLine) {
      return "line " + std::to_string(lineNumber) + " is longer than " +
             std::to_string(kLongestLine) + " bytes";
    }
    if (text.substr(pos, lineFeed - pos).find('\0') != std::string_view::npos) return kBinary;
    pos = lineFeed + 1;
    if (release && pos - released > kReleaseEvery) release(released = std::min(pos, text.size()));
  }
  return {};
}

CalendarLayout ScanCalendar(std::string_view text,
                            const std::function<void(std::size_t)>& release) {
  std::size_t released = 0;
  CalendarLayout layout;
  std::vector<std::string> open;  // names of the components open now
  bool cancelCalendar = false;
  bool anyCalendar = false;
  std::size_t calendarFirst = 0;  // its first component in `components`
  ContentLines lines(text);
  while (lines.Next()) {
    const std::string_view line = lines.line();
    if (release && lines.begin() - released > kReleaseEvery) release(released = lines.begin());
    if (std::string name = Marker(line, "BEGIN:"); !name.empty()) {
      if (open.empty() && name != "VCALENDAR") continue;  // outside any calendar
      if (open.size() >= kDeepestNesting) {
        layout.error = "it is damaged: components nested more than " +
                       std::to_string(kDeepestNesting) + " deep";
        return layout;
      }
      if (open.empty()) {
        cancelCalendar = false;
        calendarFirst = layout.components.size();
      }
      if (open.size() == 1) {
        ComponentSpan span;
        span.kind = KindOf(name);
        span.begin = lines.begin();
        layout.components.push_back(std::move(span));
      }
      open.push_back(std::move(name));
      continue;
    }
    if (std::string name = Marker(line, "END:"); !name.empty()) {
      if (open.empty()) continue;
      if (name != open.back()) {
        // A last line cut in the middle is a calendar cut short.
        if (lines.end() == text.size() && text.back() != '\n') break;
        layout.error = "it is damaged: END:" + name + " where END:" + open.back() + " was due";
        return layout;
      }
      open.pop_back();
      if (open.size() == 1) layout.components.back().end = lines.end();
      if (open.empty()) {
        anyCalendar = true;
        if (cancelCalendar) {
          for (std::size_t i = calendarFirst; i < layout.components.size(); ++i) {
            layout.components[i].cancelled = true;
          }
        }
      }
      continue;
    }
    if (open.size() == 1 && ContentLineName(line) == "METHOD") {
      cancelCalendar = Upper(ContentLineValue(line)) == "CANCEL";
    } else if (open.size() == 2 && layout.components.back().kind == ComponentKind::kEvent) {
      NoteEventProperty(line, layout.components.back());
    }
  }
  if (!open.empty() || !anyCalendar) {
    layout.error = kNotCalendar;
    layout.components.clear();
  }
  return layout;
}

}  // namespace bn
