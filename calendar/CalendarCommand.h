#pragma once
// bellnotes-due --calendar: a grid per month (CalendarGrid.h) with each
// day's due reminders, from one reading of the file for all the months.

#include <optional>
#include <string>
#include <vector>

#include "calendar/CalendarGrid.h"
#include "calendar/GraphicOutput.h"
#include "cli/BufferedWriter.h"
#include "due/DuePeriodScan.h"

namespace bn {

struct CalendarRequest {
  enum class Color { kNever, kAlways, kAuto };

  std::string file;
  int month = 0;  // 1-12 with `year`; 0: this month
  int year = 0;
  int months = 1;
  std::optional<int> width;  // else the terminal's, else COLUMNS, else 80
  bool mondayFirst = false;
  Color color = Color::kAuto;  // kAuto: today highlighted on a terminal
  bool raw = false;            // the stored bytes and the code page's lines
  // Pages in a file instead of the text grid; the width and colour are then
  // the text grid's alone.
  std::optional<GraphicTarget> graphic;
};

// Prints the calendar on standard output and any failure on standard error;
// gives the exit status: 0, 1 when the file cannot be read or the output
// (text or pages) cannot be written, 2 for a width too narrow (the caller
// adds the usage).
int RunCalendar(const CalendarRequest& request);

// Each day's due entries of `month`/`year` in file order, what
// CalendarGrid::MonthLines takes; they point into the scan.
std::vector<std::vector<DueEntry>> CalendarMonthEntries(const DuePeriodScan& scan, int month,
                                                        int year);

// The grids of `months` months from `month`/`year` on, a blank line between
// two, each line ended by a line feed. The scan holds at least those days.
void WriteCalendar(const DuePeriodScan& scan, int month, int year, int months,
                   const CalendarGrid& grid, BufferedWriter& out);

}  // namespace bn
