/*
 * Cuts a line into five adjacent pieces by column and joins them in the same order without
 * padding, so a short line comes back no longer than it was.
 */
#include "store/ReminderEntry.h"

namespace bn {
namespace {

// Column `first` (from 0) and up to `width` more; empty past the line's end.
std::string Piece(std::string_view line, std::size_t first, std::size_t width) {
  // substr throws when `first` is past the end; a 10-byte line gives an 8-byte dateKey, then empty
  // timeOfDay and text.
  if (first >= line.size()) return {};
  return std::string(line.substr(first, width));
}

}  // namespace

ReminderEntry ParseReminderLine(std::string_view line) {
  ReminderEntry entry;
  entry.timeFlag = Piece(line, 0, 1);
  entry.entryClass = Piece(line, 1, 1);
  entry.dateKey = Piece(line, 2, kDateKeyWidth);
  entry.timeOfDay = Piece(line, 2 + kDateKeyWidth, kTimeWidth);
  entry.text = Piece(line, kFixedColumns, kTextWidth);
  return entry;
}

// Must count the same fields that AppendJoined adds.
std::size_t JoinedLength(const ReminderEntry& entry) {
  return entry.timeFlag.size() + entry.entryClass.size() + entry.dateKey.size() +
         entry.timeOfDay.size() + entry.text.size();
}

void AppendJoined(std::string& out, const ReminderEntry& entry) {
  out.append(entry.timeFlag)
      .append(entry.entryClass)
      .append(entry.dateKey)
      .append(entry.timeOfDay)
      .append(entry.text);
}

std::string JoinReminderEntry(const ReminderEntry& entry) {
  std::string line;
  // 1 + 1 + 19 + 4 + 65 = 90, the most a parsed entry holds; longer fields still fit, as append
  // grows the string.
  line.reserve(kLineColumns);
  AppendJoined(line, entry);
  return line;
}

}  // namespace bn
