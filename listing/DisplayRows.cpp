/*
 * Turns stored reminder lines into the rows of the view and delete lists. A line is cut into field
 * views, tested against the selection, put together in a row buffer and copied into a ListRows,
 * cut off at the row's maximum length. The single-entry functions go through the same append
 * helpers as the bulk ones, so both give the same text for the same fields.
 */
#include "listing/DisplayRows.h"

#include <algorithm>

#include "listing/RowBuffer.h"
#include "store/TimeConversions.h"

namespace bn {
namespace {

constexpr std::size_t kDisplayRowMax = 90;
constexpr std::size_t kDeleteRowMax = kDateKeyWidth + kTextWidth;
constexpr std::string_view kNoTime = "            ";  // as wide as "(12:00 a.m.)"
constexpr std::string_view kTextSeparator = " > ";
constexpr std::string_view kTimeFlag = "T";

// The five fields of a line, as views: into a ReminderEntry, or straight
// into the line when a list of 100,000 rows is built, with the same column
// rule as ParseReminderLine (each piece stops at the end of the line).
struct Fields {
  std::string_view timeFlag, entryClass, dateKey, timeOfDay, text;
};

Fields FieldsOf(const ReminderEntry& e) {
  return {e.timeFlag, e.entryClass, e.dateKey, e.timeOfDay, e.text};
}

Fields FieldsOf(std::string_view line) {
  // The flag is column 0, the class column 1, and the date key starts at column 2 with the time
  // right behind it. The views point into `line`, so its bytes must outlive the result.
  return {Cut(line, 0, 1), Cut(line, 1, 1), Cut(line, 2, kDateKeyWidth),
          Cut(line, 2 + kDateKeyWidth, kTimeWidth), Cut(line, kFixedColumns, kTextWidth)};
}

// The date as the view shows it, by class.
void AppendDateShown(RowBuffer& out, const Fields& f) {
  if (f.entryClass == "O") {
    AppendDate(out, f.dateKey);
    out.Blanks(9);
  } else if (f.entryClass == "Y") {
    // A key starting with 0704 shows as 07/04 and 14 blanks, 19 columns in all.
    out += Cut(f.dateKey, 0, 2);
    out += '/';
    out += Cut(f.dateKey, 2, 2);
    out.Blanks(14);
  } else if (f.entryClass == "X") {
    // The key holds two dates of eight characters, at 0 and 9; the character between them at 8 is
    // shown as stored.
    AppendDate(out, Cut(f.dateKey, 0, 8));
    out += Cut(f.dateKey, 8, 1);
    AppendDate(out, Cut(f.dateKey, 9, 8));
  } else {
    out += f.dateKey;
  }
}

void AppendTimeShown(RowBuffer& out, const Fields& f) {
  // Without the T flag the stored time is not looked at, and blanks take its place.
  if (f.timeFlag != kTimeFlag) {
    out += kNoTime;
    return;
  }
  const TwelveHourTime time = To12HourTime(f.timeOfDay);
  out += f.entryClass == "X" ? " (" : "(";
  out += time.text;
  out += time.pm ? " p.m.)" : " a.m.)";
}

void AppendRow(RowBuffer& row, const Fields& f) {
  AppendDateShown(row, f);
  AppendTimeShown(row, f);
  row += kTextSeparator;
  row += f.text;
}

// The stored dateKey directly followed by the text.
void AppendDeleteRow(RowBuffer& row, const Fields& f) {
  row += f.dateKey;
  row += f.text;
}

}  // namespace

bool IsListed(std::string_view entryClass, char selection) {
  // This test comes first, so holidays stay out under A and even when the selection is their own
  // letter. A line too short to have a class passes under A but equals no single letter.
  if (entryClass == std::string_view(&kHolidayClass, 1)) return false;
  return selection == kAllClasses || entryClass == std::string_view(&selection, 1);
}

std::string DisplayRow(const ReminderEntry& entry) {
  RowBuffer row;
  AppendRow(row, FieldsOf(entry));
  return std::string(row.View(kDisplayRowMax));
}

std::string DeleteRow(const ReminderEntry& entry) {
  RowBuffer row;
  AppendDeleteRow(row, FieldsOf(entry));
  return std::string(row.View(kDeleteRowMax));
}

ListRows CollectDeleteRows(const std::vector<std::string_view>& lines, char selection,
                           std::vector<std::size_t>& from) {
  ListRows rows;
  rows.Reserve(lines.size());
  from.clear();
  from.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Fields fields = FieldsOf(lines[i]);
    if (!IsListed(fields.entryClass, selection)) continue;
    RowBuffer row;
    AppendDeleteRow(row, fields);
    rows.Append(row.View(kDeleteRowMax));
    // Grows in step with `rows`, skipped lines adding to neither: classes O, P, D under A give {0,
    // 2}. The numbers match row positions only until the rows are sorted; after that they must be
    // looked up through Origin.
    from.push_back(i);
  }
  return rows;
}

ListRows CollectViewRows(const std::vector<std::string_view>& lines, char selection) {
  ListRows rows;
  rows.Reserve(lines.size());
  for (const std::string_view line : lines) {
    const Fields fields = FieldsOf(line);
    if (!IsListed(fields.entryClass, selection)) continue;
    RowBuffer row;
    AppendRow(row, fields);
    rows.Append(row.View(kDisplayRowMax));
  }
  return rows;
}

ListRows BuildViewRows(const std::vector<std::string_view>& lines, char selection) {
  ListRows rows = CollectViewRows(lines, selection);
  rows.Sort();
  return rows;
}

}  // namespace bn
