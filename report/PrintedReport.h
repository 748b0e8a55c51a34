#pragma once
// The lines of the printed due report, without line ends: what the printer
// report puts on paper and what bellnotes-due prints, from this one place so
// that the two can never drift apart. The printer adds its readiness checks
// and line ends between them; bellnotes-due ends each with a line feed.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "due/DueEntry.h"
#include "due/ReportDay.h"

namespace bn {

// Printed once, before the first day: a blank line, the program's name, the
// period between two rules of equals signs, a blank line.
std::vector<std::string> PrintedReportHeader(std::string_view startDateText,
                                             std::string_view endDateText);

// Printed just before the first due entry of a day, so that a day without
// entries prints nothing: a blank line and the long date between two rules.
std::vector<std::string> PrintedDayHeading(const ReportDay& day);

// The part of an entry line before its text: "AT: 9:05 A.M. > " when the
// entry shows a time (DueEntryShowsTime), else 15 spaces and "> ". Appended
// to `line` so that a long report can reuse one buffer.
void AppendPrintedEntryLead(std::string& line, const DueEntry& entry);

// The same lead written into `out`, which has room for kPrintedEntryLeadMax
// characters; gives its length. For reports of millions of lines.
inline constexpr std::size_t kPrintedEntryLeadMax = 17;  // "AT: 12:30 P.M. > "
std::size_t FormatPrintedEntryLead(const DueEntry& entry, char* out);

// The whole entry line: its lead and its text.
std::string PrintedEntryLine(const DueEntry& entry);

}  // namespace bn
