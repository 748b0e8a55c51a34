#pragma once
// What the day scan hands to a report for one due line.

#include <cstddef>
#include <string_view>

namespace bn {

struct DueEntry {
  // The columns as ParseReminderLine reads them; the views stay valid while
  // the scan that yielded them lives.
  std::string_view entryClass;
  std::string_view timeOfDay;
  std::string_view text;
  std::size_t linePosition = 0;  // 0-based line of the file
  // The line's place in the scan's index (below DuePeriodScan::SlotCount):
  // one for each line that can fall due, and on each day rising through
  // long runs of entries, so that a report keeping work per line can keep it
  // by this and read it mostly in sequence. 0 from a scan without an index.
  std::size_t indexSlot = 0;
};

// Whether a report shows a time with the entry. An X-days line never does,
// whatever its time columns hold. Otherwise the time is shown unless the
// time columns are blank; a line cut short by hand before or inside its time
// columns (fewer than four characters there, all blank) counts as having no
// time too, rather than showing a time made up from nothing.
inline bool DueEntryShowsTime(const DueEntry& entry) {
  if (entry.entryClass == "X") return false;
  for (const char c : entry.timeOfDay) {
    if (c != ' ') return true;
  }
  return false;
}

}  // namespace bn
