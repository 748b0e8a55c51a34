#pragma once
// The rows the view and delete lists show for the lines of OUTFILE: pure
// functions from stored fields to text, so that the list screens only
// arrange and run them.

#include <string>
#include <string_view>
#include <vector>

#include "listing/ListRows.h"
#include "store/ReminderEntry.h"

namespace bn {

// The selection letter that means every class (holiday lines excepted).
inline constexpr char kAllClasses = 'A';
// The built-in holidays' class, never listed for viewing or deleting.
inline constexpr char kHolidayClass = 'P';

// Whether a line of class `entryClass` (as read: empty when the line is
// shorter) belongs to `selection`: the same letter, compared exactly, or any
// letter under A; never a holiday line.
bool IsListed(std::string_view entryClass, char selection);

// The view's row: date shown, time shown, " > ", text; at most 90 characters.
std::string DisplayRow(const ReminderEntry& entry);

// The delete list's row: the stored dateKey directly followed by the text.
std::string DeleteRow(const ReminderEntry& entry);

// The delete list's rows of `lines` for `selection`, in file order, and in
// `from` the line of each.
ListRows CollectDeleteRows(const std::vector<std::string_view>& lines, char selection,
                           std::vector<std::size_t>& from);

// The view rows of `lines` for `selection`, in file order.
ListRows CollectViewRows(const std::vector<std::string_view>& lines, char selection);
// The same in ascending byte order.
ListRows BuildViewRows(const std::vector<std::string_view>& lines, char selection);

}  // namespace bn
