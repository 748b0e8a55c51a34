#pragma once
// One line of OUTFILE in its fixed columns:
//   1 timeFlag, 2 entryClass, 3-21 dateKey, 22-25 timeOfDay, 26-90 text.

#include <string>
#include <string_view>

namespace bn {

inline constexpr std::size_t kDateKeyWidth = 19;
inline constexpr std::size_t kTimeWidth = 4;
inline constexpr std::size_t kTextWidth = 65;
inline constexpr std::size_t kFixedColumns = 25;
inline constexpr std::size_t kLineColumns = 90;

struct ReminderEntry {
  std::string timeFlag;    // "T" or " " (shorter when the line is short)
  std::string entryClass;  // one letter: X O Y M K D P
  std::string dateKey;     // up to 19
  std::string timeOfDay;   // up to 4
  std::string text;        // up to 65

  bool operator==(const ReminderEntry&) const = default;
};

// The fixed-column read: each piece stops early at the end of the line;
// nothing past column 90 is taken. `line` holds no line end.
ReminderEntry ParseReminderLine(std::string_view line);
// The five fields joined: reproduces columns 1-90 of the line as read.
std::string JoinReminderEntry(const ReminderEntry& entry);
// The same joined line added to `out`, and its length, for a caller that
// keeps many lines in one place.
void AppendJoined(std::string& out, const ReminderEntry& entry);
std::size_t JoinedLength(const ReminderEntry& entry);

}  // namespace bn
