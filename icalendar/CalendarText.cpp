#include "icalendar/CalendarText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "icalendar/Fnv1a.h"

namespace bn {
namespace {

constexpr const char* kNotCalendar =
    "no complete iCalendar calendar in it (BEGIN:VCALENDAR ... END:VCALENDAR), "
    "or it is cut short";

std::string Upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), AsciiUpper);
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

// The part after "BEGIN:" or "END:" (in any case), as written but for the
// blanks after it; empty for any other line.
std::string_view Marker(std::string_view line, std::string_view prefix) {
  if (line.size() < prefix.size() ||
      !EqualsIgnoringAsciiCase(line.substr(0, prefix.size()), prefix)) {
    return {};
  }
  std::string_view name = line.substr(prefix.size());
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  return name;
}

// Never 0, which stands for none.
std::uint64_t HashOf(std::string_view text) {
  const std::uint64_t hash = Fnv1a(text);
  return hash == 0 ? 1 : hash;
}

void NoteEventProperty(std::string_view line, ComponentSpan& span) {
  const std::string_view name = ContentLineNameAsWritten(line);
  if (EqualsIgnoringAsciiCase(name, "UID")) {
    const std::string_view uid = ContentLineValue(line);
    span.uid = uid.empty() ? 0 : HashOf(uid);
  } else if (EqualsIgnoringAsciiCase(name, "RECURRENCE-ID")) {
    // Parameters and value: the same occurrence is written the same way.
    span.recurrenceId = HashOf(line.substr(name.size()));
  } else if (EqualsIgnoringAsciiCase(name, "SEQUENCE")) {
    span.sequence = std::strtoll(std::string(ContentLineValue(line)).c_str(), nullptr, 10);
  } else if (EqualsIgnoringAsciiCase(name, "STATUS")) {
    if (EqualsIgnoringAsciiCase(ContentLineValue(line), "CANCELLED")) span.cancelled = true;
  }
}

}  // namespace

bool ContentLines::Next() {
  if (pos_ >= text_.size()) return false;
  begin_ = pos_;
  std::size_t next = 0;
  const std::string_view first = haveAhead_ ? ahead_ : PhysicalLine(text_, pos_, next);
  if (haveAhead_) next = aheadEnd_;
  haveAhead_ = false;
  line_ = first;
  bool folded = false;
  while (next < text_.size()) {
    std::size_t after = 0;
    const std::string_view more = PhysicalLine(text_, next, after);
    if (!IsContinuation(more)) {
      ahead_ = more;
      aheadEnd_ = after;
      haveAhead_ = true;
      break;
    }
    if (!folded) joined_.assign(first);
    folded = true;
    joined_.append(more.substr(1));
    next = after;
  }
  if (folded) line_ = joined_;
  pos_ = end_ = next;
  return true;
}

std::string_view ContentLineNameAsWritten(std::string_view line) {
  // A loop of its own: find_first_of asks memchr for each byte of the name.
  std::size_t stop = 0;
  while (stop < line.size() && line[stop] != ';' && line[stop] != ':') ++stop;
  return line.substr(0, stop);
}

std::string ContentLineName(std::string_view line) {
  return Upper(ContentLineNameAsWritten(line));
}

std::string_view ContentLineValue(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return line.substr(i + 1);
  }
  return {};
}

namespace {

constexpr std::size_t kReleaseEvery = 4 << 20;
constexpr const char* kBinary = "it holds binary data, not iCalendar text";
// libical's reader takes time that grows with the square of a line's length
// (a line of 4 MiB costs seconds), and calendars fold their lines at 75
// bytes: a longer line is no calendar meant for people.
constexpr std::size_t kLongestLine = 64 * 1024;

// The first byte of the first line longer than kLongestLine that begins
// before `stop`, or npos, moving `lineStart` (the first byte of a line, all
// lines before it short) on. Each step looks for the last line feed among
// the kLongestLine + 1 bytes from a line's start: every line up to it is
// short, so a calendar's lines cost one look each 64 KiB, not one each.
std::size_t FirstLongLine(std::string_view text, std::size_t& lineStart, std::size_t stop) {
  while (lineStart < stop) {
    const std::size_t window = std::min(kLongestLine + 1, text.size() - lineStart);
    const void* lineFeed = memrchr(text.data() + lineStart, '\n', window);
    if (lineFeed != nullptr) {
      lineStart = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - text.data()) + 1;
    } else if (window > kLongestLine) {
      return lineStart;
    } else {
      lineStart = text.size();  // the last line, without a line end
    }
  }
  return std::string_view::npos;
}

std::size_t LineStartOf(std::string_view text, std::size_t pos) {
  const std::size_t lineFeed = text.rfind('\n', pos);
  return lineFeed == std::string_view::npos ? 0 : lineFeed + 1;
}

}  // namespace

// A part at a time, so that the pages behind can be given back. Of a long
// line and a NUL byte, the one on the earlier line is told (the long line
// when both are on one).
std::string CheckCalendarText(std::string_view text,
                              const std::function<void(std::size_t)>& release) {
  constexpr std::size_t npos = std::string_view::npos;
  std::size_t lineStart = 0, longLine = npos, nul = npos;
  for (std::size_t part = 0; part < text.size() && longLine == npos && nul == npos;
       part += kReleaseEvery) {
    const std::size_t stop = std::min(part + kReleaseEvery, text.size());
    if (const std::size_t found = text.substr(part, stop - part).find('\0'); found != npos) {
      nul = part + found;
    }
    longLine = FirstLongLine(text, lineStart, stop);
    if (release) release(stop);
  }
  if (longLine != npos && (nul == npos || longLine <= LineStartOf(text, nul))) {
    const auto before = std::count(text.begin(), text.begin() + static_cast<long>(longLine), '\n');
    return "line " + std::to_string(before + 1) + " is longer than " +
           std::to_string(kLongestLine) + " bytes";
  }
  return nul == npos ? std::string() : kBinary;
}

std::string WalkCalendar(std::string_view text, const ComponentVisitor& visit,
                         std::vector<bool>& cancelling,
                         const std::function<void(std::size_t)>& release) {
  std::size_t released = 0;
  std::vector<std::string> open;  // names of the components open now, upper case
  open.reserve(kDeepestNesting);
  bool cancelCalendar = false;
  bool anyCalendar = false;
  ComponentSpan span;  // the component open in the calendar
  ContentLines lines(text);
  while (lines.Next()) {
    const std::string_view line = lines.line();
    if (release && lines.begin() - released > kReleaseEvery) release(released = lines.begin());
    if (const std::string_view name = Marker(line, "BEGIN:"); !name.empty()) {
      // Outside any calendar.
      if (open.empty() && !EqualsIgnoringAsciiCase(name, "VCALENDAR")) continue;
      if (open.size() >= kDeepestNesting) {
        return "it is damaged: components nested more than " + std::to_string(kDeepestNesting) +
               " deep";
      }
      if (open.empty()) cancelCalendar = false;
      std::string upper = Upper(name);
      if (open.size() == 1) {
        span = ComponentSpan{};
        span.kind = KindOf(upper);
        span.begin = lines.begin();
      }
      open.push_back(std::move(upper));
      continue;
    }
    if (const std::string_view name = Marker(line, "END:"); !name.empty()) {
      if (open.empty()) continue;
      if (!EqualsIgnoringAsciiCase(name, open.back())) {
        // A last line cut in the middle is a calendar cut short.
        if (lines.end() == text.size() && text.back() != '\n') break;
        return "it is damaged: END:" + Upper(name) + " where END:" + open.back() + " was due";
      }
      open.pop_back();
      if (open.size() == 1) {
        span.end = lines.end();
        visit(span, cancelling.size());
      }
      if (open.empty()) {
        anyCalendar = true;
        cancelling.push_back(cancelCalendar);
      }
      continue;
    }
    if (open.size() == 1 && EqualsIgnoringAsciiCase(ContentLineNameAsWritten(line), "METHOD")) {
      cancelCalendar = EqualsIgnoringAsciiCase(ContentLineValue(line), "CANCEL");
    } else if (open.size() == 2 && span.kind == ComponentKind::kEvent) {
      NoteEventProperty(line, span);
    }
  }
  if (!open.empty() || !anyCalendar) return kNotCalendar;
  return {};
}

CalendarLayout ScanCalendar(std::string_view text,
                            const std::function<void(std::size_t)>& release) {
  CalendarLayout layout;
  std::vector<std::size_t> calendars;  // of each component
  std::vector<bool> cancelling;
  layout.error = WalkCalendar(
      text,
      [&](const ComponentSpan& span, std::size_t calendar) {
        layout.components.push_back(span);
        calendars.push_back(calendar);
      },
      cancelling, release);
  if (!layout.error.empty()) {
    layout.components.clear();
    return layout;
  }
  for (std::size_t i = 0; i < layout.components.size(); ++i) {
    if (cancelling[calendars[i]]) layout.components[i].cancelled = true;
  }
  return layout;
}

}  // namespace bn
