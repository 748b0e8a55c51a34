#pragma once
// The receiving end of the day scan: a report (printed, on the screen, or as
// plain text) implements this and is driven day by day, line by line.

#include <cstddef>

#include "due/DueEntry.h"
#include "due/ReportDay.h"

namespace bn {

// For each day of a period the scan calls, in this order:
//   BeginDay(day);
//   for the due lines p1 < p2 < ... of the day, in file order:
//     BeforeLines(first, count) covering every line up to and including p,
//     then Due(entry of line p);
//   BeforeLines(first, count) for the lines after the last due one, if any;
//   EndDay(day, anyDue).
//
// BeforeLines(first, count) stands for `count` (always >= 1) notices "the
// line at position first, then first + 1, ... is about to be examined",
// given one after another with nothing handed over in between. It is exactly
// the sequence of notices that a scan reading the file from its first line to
// its last gives before each further line, only told in runs, so that a scan
// that works from an index need not touch every line of every day.
//
// An output whose reaction to a notice depends only on its own state, which
// only Due changes, reproduces the per-line behaviour by acting on the first
// notice of a run and treating the rest as repeats. The screen report's
// paging rule ("before each further line is examined, if the page is full,
// prompt and start a fresh page") is such a case: in BeforeLines, if the row
// counter is 21 or more, prompt and set it back to 9; the other count - 1
// notices would find the counter at 9 and do nothing. So the prompt comes
// whenever the page is full and at least one more line of the file remains,
// whether or not another entry of that day is due.
class DueScanOutput {
 public:
  virtual ~DueScanOutput() = default;

  virtual void BeginDay(const ReportDay& day) { (void)day; }
  virtual void BeforeLines(std::size_t firstLine, std::size_t count) {
    (void)firstLine;
    (void)count;
  }
  virtual void Due(const DueEntry& entry) = 0;
  virtual void EndDay(const ReportDay& day, bool anyDue) {
    (void)day;
    (void)anyDue;
  }
};

}  // namespace bn
