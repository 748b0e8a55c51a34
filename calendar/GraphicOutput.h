#pragma once
// bellnotes-due --calendar --pdf/--svg/--png: the month pages of
// GraphicCalendar.h written to a file, or to standard output.
//
// A PDF holds every month, a page each; an SVG or PNG is one month, so that
// for more than one month each goes to its own file, named with the month
// before the extension (cal.svg: cal-1993-01.svg, cal-1993-02.svg, ...).
// Each file is written beside its name and renamed over it once whole, so
// that a failure never leaves half a calendar where a whole one stood.

#include <optional>
#include <string>
#include <string_view>

#include "calendar/GraphicCalendar.h"
#include "due/DuePeriodScan.h"
#include "platform/date/DateServices.h"

namespace bn {

enum class GraphicFormat { kPdf, kSvg, kPng };

// Where and how the pages go.
struct GraphicTarget {
  GraphicFormat format = GraphicFormat::kPdf;
  std::string file;            // "-": standard output
  std::optional<Paper> paper;  // else the locale's (LocalePaper)
};

inline constexpr std::string_view kStandardOutputName = "-";

// Whether the format can put `months` months on standard output: a PDF any
// number, an image only one.
bool FitsStandardOutput(GraphicFormat format, int months);

// The paper of the LC_PAPER locale in force (call setlocale first).
Paper LocalePaper();

// The file that `month` of `year` goes to when a calendar of several months
// is written as images: "-YYYY-MM" before the extension of `file`, or at its
// end when its name has none.
std::string MonthFileName(std::string_view file, int month, int year);

struct GraphicCalendarRun {
  const DuePeriodScan* scan = nullptr;  // holds every day of the months
  int month = 1, year = 1, months = 1;
  bool mondayFirst = false;
  std::optional<JulianDay> today;
  std::string reminderFile;  // named in the PDF's subject
};

// Draws and writes the calendar; on failure says so on standard error.
// Gives 0, or 1 when a file could not be written.
int WriteGraphicCalendar(const GraphicCalendarRun& run, const GraphicTarget& target);

// Lets go of the fonts the pages were set in, which the program would keep
// to its end: for a program that draws no more pages, so that a leak check
// at its end finds nothing held.
void ReleaseGraphicFonts();

}  // namespace bn
