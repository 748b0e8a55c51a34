#pragma once
// The layout of an iCalendar text, found without building it: where each
// component of each VCALENDAR begins and ends, and the few facts of an event
// that tie versions and changed occurrences together (UID, SEQUENCE,
// RECURRENCE-ID, a cancellation). The importer then hands libical one
// component at a time, so memory follows the largest component, not the
// calendar, and libical never sees a component left open or closed twice.
//
// The walk is a loop over lines with its own stack, never a recursion, and
// refuses components nested deeper than any calendar program writes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bn {

enum class ComponentKind { kEvent, kTimeZone, kToDo, kJournal, kOther };

struct ComponentSpan {
  ComponentKind kind = ComponentKind::kOther;
  std::size_t begin = 0;  // offset of its BEGIN line
  std::size_t end = 0;    // offset just past its END line
  // An event's own properties (not those of its alarms), as written, kept as
  // 64-bit hashes so that the layout of a large calendar stays small: 0 for
  // none.
  std::uint64_t uid = 0;
  std::uint64_t recurrenceId = 0;  // 0 when it changes no occurrence
  long long sequence = 0;
  bool cancelled = false;  // STATUS:CANCELLED, or a calendar of METHOD:CANCEL
};

struct CalendarLayout {
  std::string error;                      // why the text is no calendar; empty when it is one
  std::vector<ComponentSpan> components;  // of every VCALENDAR, in file order
};

inline constexpr std::size_t kDeepestNesting = 16;

// The same walk without keeping the layout: each component of a VCALENDAR
// is handed to `visit` as its END is read, with the number of its VCALENDAR
// (from 0); `cancelled` is then its own STATUS alone, and `cancelling` tells
// by number which calendars are of METHOD:CANCEL once they end. Why the text
// is no calendar, or empty; components handed on before an error was found
// are to be forgotten.
using ComponentVisitor = std::function<void(const ComponentSpan& span, std::size_t calendar)>;
std::string WalkCalendar(std::string_view text, const ComponentVisitor& visit,
                         std::vector<bool>& cancelling,
                         const std::function<void(std::size_t)>& release = {});

// `release` is told, now and then, that the text before an offset has been
// read (a mapped file may give those pages back).
CalendarLayout ScanCalendar(std::string_view text,
                            const std::function<void(std::size_t)>& release = {});

// Why the text is none to read (a NUL byte, a line too long), or empty; the
// whole text is looked at, `release` told as above.
std::string CheckCalendarText(std::string_view text,
                              const std::function<void(std::size_t)>& release = {});

// The unfolded content lines of a text, one after another: a line that
// begins with a blank or a tab continues the one before it; CR before LF is
// dropped.
class ContentLines {
 public:
  explicit ContentLines(std::string_view text) : text_(text) {}
  // Moves to the next line; false after the last.
  bool Next();
  std::string_view line() const { return line_; }
  std::size_t begin() const { return begin_; }  // offset of its first byte
  std::size_t end() const { return end_; }      // just past its last line end

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  // The physical line at `pos_` when the last line looked at it for a
  // continuation, so that no line is searched for twice.
  std::string_view ahead_;
  std::size_t aheadEnd_ = 0;
  bool haveAhead_ = false;
  std::string joined_;
  std::string_view line_;
  std::size_t begin_ = 0, end_ = 0;
};

// The name of a content line, upper case ("DTSTART" of "DTSTART;TZID=x:1"),
// and its value (after the first colon outside quotes).
std::string ContentLineName(std::string_view line);
std::string_view ContentLineValue(std::string_view line);

// The name as written ("dtStart" of "dtStart;TZID=x:1"), without a copy.
std::string_view ContentLineNameAsWritten(std::string_view line);

constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether two texts differ at most in the case of ASCII letters, which is
// all the case iCalendar's names and keywords have (no locale is asked).
inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace bn
