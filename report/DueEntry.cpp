/*
 * Decides whether a due entry has a time to show.
 */
#include "report/DueEntry.h"

namespace bn {

bool DueEntryShowsTime(const DueEntry& entry) {
  if (entry.entryClass == "X") return false;
  // Empty text also gives npos.
  return entry.timeOfDay.find_first_not_of(' ') != std::string_view::npos;
}

}  // namespace bn
