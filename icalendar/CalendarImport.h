#pragma once
// The events of an iCalendar file as the lines the entry screens would write
// for them, each on exactly the days and at the local times it happens:
//   a single day, or a time (ending that day or later)     one-time
//   several whole days                                     X-days
//   an endless rule, every year, month, week (on one or
//   several weekdays) or day                               yearly, monthly,
//                                                          weekly (one line a
//                                                          weekday), daily
//   a daily rule of whole days that ends                   X-days
//   any other series that ends, and RDATEs                 one-time each, up
//                                                          to kMostOccurrences
// A time in a zone (TZID or UTC) becomes local time (the TZ of the process)
// occurrence by occurrence; a floating time stays as it is. Of several
// versions of one UID only the highest SEQUENCE counts; a cancelled version
// or occurrence removes, never adds. Changed (RECURRENCE-ID) and left-out
// (EXDATE) occurrences of a series that ends are applied; an endless series
// with them, or whose occurrences the zone moves off one reminder's days or
// time, is skipped with its reason, or with `approximate` imported as its
// rule with a note of what that gets wrong.
//
// Only the properties the mapping reads are judged (DTSTART, DTEND,
// DURATION, RRULE, RDATE, EXDATE, RECURRENCE-ID, STATUS, SUMMARY, UID,
// SEQUENCE): one of them that cannot be read skips the event with its name;
// anything else that is broken costs nothing.
//
// A text with a NUL byte, with no complete VCALENDAR, with a component left
// open or closed twice, nested too deep, or with a line longer than 64 KiB
// is no calendar to read: nothing of it is taken.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date/DateServices.h"
#include "store/JoinedLines.h"

namespace bn {

// The most one-time lines one series becomes.
inline constexpr std::size_t kMostOccurrences = 1000;

// What was skipped or approximated, each its summary and the reason, in the
// order of the file. A calendar may skip a great many of its events; they are
// held as the lines to add are, so that they take a few megabytes however
// many there are.
class ImportNotes {
 public:
  // `summary` as it would be stored (CP437, at most 65 characters), which
  // holds no line end; `reason` is one of ours, which holds no tab either.
  void Add(std::string_view summary, std::string_view reason);
  std::size_t Count() const { return lines_.Count(); }
  bool Empty() const { return lines_.Empty(); }
  // each(std::string_view summary, std::string_view reason), in order. Held
  // notes that cannot be read back end the walk, and ReadFailed() tells.
  template <class Each>
  void ForEach(Each&& each) const {
    lines_.ForEach([&](std::string_view line) {
      const std::size_t tab = line.find('\t');
      each(line.substr(tab + 1), line.substr(0, tab));
    });
  }
  int ReadFailed() const { return lines_.ReadFailed(); }

 private:
  JoinedLines lines_;  // one line each: the reason, a tab, the summary
};

struct ImportOptions {
  bool approximate = false;
  // With `approximate`, a series the zone moves is imported at the local
  // time of its next occurrence from this day on.
  JulianDay today = kJulian01011980;
  // Told now and then that the text before an offset is read and no longer
  // needed, so that a mapped file can give its pages back (the import may
  // still read such a part again).
  std::function<void(std::size_t)> release;
};

struct CalendarImport {
  // Why the text is no iCalendar file; empty when it is one.
  std::string error;
  // The lines to add, as they are written (CR LF ended), in the order of
  // the file.
  JoinedLines lines;
  // Each thing skipped, in the order of the file.
  ImportNotes skipped;
  // Each series imported only approximately, and what that gets wrong.
  ImportNotes approximated;
  // Imported events whose text was changed to fit a reminder.
  std::size_t textsChanged = 0;
};

CalendarImport ImportCalendar(std::string_view text, const ImportOptions& options = {});

// Which of an import's lines are in the file already, byte for byte; each
// line of the file accounts for one of them, so a file that holds a line
// twice takes two of it. An exported holiday comes back as a yearly event
// without a time: the holiday line of the same day and text is that event.
// The file's lines are counted one by one as they are read, so that the file
// is never held; what is held is a table over the import's lines, 16 bytes
// a slot, which leaves the lines where they wait. A file of few lines (the
// common case, and an empty one) is kept instead and the import's lines
// looked up in a table of its lines, which stays in the cache where one of
// the import's lines would not.
class LinesAlreadyThere {
 public:
  // `lines` must stay as they are until DropFrom.
  explicit LinesAlreadyThere(JoinedLines& lines);
  LinesAlreadyThere(const LinesAlreadyThere&) = delete;
  LinesAlreadyThere& operator=(const LinesAlreadyThere&) = delete;

  // A line of the file longer than this is none of the import's: it may be
  // handed on cut to one byte more.
  std::size_t Longest() const { return longest_; }
  // One line of the file, without its line end.
  void Count(std::string_view fileLine);
  // Drops from `lines` (those given at the start) the ones counted in the
  // file; how many were dropped. The table is done with after it.
  std::size_t DropFrom(JoinedLines& lines);

 private:
  static constexpr std::uint64_t kFree = UINT64_MAX;
  // One text of the import's lines. Those put aside stay where they are: a
  // slot holds the place of the first line of its text, which is read back
  // only where the hash's other half is the same too.
  struct Slot {
    std::uint64_t place = kFree;  // of the first line of this text
    std::uint32_t tag = 0;        // the lower half of the text's hash
    // The file's lines that account for lines of this text: the same line,
    // or a holiday line of this yearly one.
    std::uint32_t count = 0;
  };
  // The slot of `line`'s text, or the free one where it would go; `place`
  // is the line's own when it is one of the import's.
  Slot* Find(std::string_view line, std::uint64_t hash, std::uint64_t place = kFree);
  void CountInTable(std::string_view fileLine);
  std::size_t DropFew(JoinedLines& lines);

  JoinedLines& lines_;
  std::string few_;  // the file's lines while they are few, each LF ended
  // Once the file is no small one: the table over the import's lines, at
  // most three quarters full so that a search ends soon.
  std::vector<Slot> slots_;
  std::optional<JoinedLines::Reader> reader_;
  std::size_t longest_ = 0;
  std::string holiday_;  // the yearly form of a holiday line of the file
};

// The lines without those already in `fileBytes` (see LinesAlreadyThere).
struct NewEntries {
  JoinedLines lines;
  std::size_t alreadyThere = 0;
};
NewEntries DropEntriesAlreadyThere(JoinedLines lines, std::string_view fileBytes);

}  // namespace bn
