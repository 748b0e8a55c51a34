#pragma once
// A month as a page to pin on the wall: the grid of bellnotes-due
// --calendar drawn with cairo and its text laid out by Pango, on a landscape
// page. The same boxes hold the same reminders as the text grid (the days
// come from CalendarMonthEntries); what differs is how they are shown:
//   - each box wraps its reminders to its width and, when they do not all
//     fit, shrinks them down to a size still easy to read, then ends with
//     "+N more" rather than let anything spill out or vanish unmarked;
//   - an X-days reminder is one bar across the days it covers in a week, its
//     text once, instead of a copy in every box;
//   - holidays are in their own colour, today's box is marked, and the days
//     of the months before and after are grey, with small tables of those
//     two months in the empty boxes where they fit.
//
//   GraphicCalendar calendar(scan.SlotCount());
//   const PageSize page = LandscapePage(Paper::kA4);
//   DayBoxReader boxes(scan, GraphicCalendar::MostShown(page));
//   const std::vector<DayBox> days = boxes.Month(2, 1992);
//   calendar.DrawMonth(cr, page, {2, 1992, false, today, &days});  // one page

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "due/DueEntry.h"
#include "due/DuePeriodScan.h"
#include "platform/date/DateServices.h"

namespace bn {

enum class Paper { kA4, kLetter };

// A page in points (1/72 inch), as cairo's PDF and SVG surfaces count.
struct PageSize {
  double width = 0, height = 0;
};

// The paper's page turned on its side.
PageSize LandscapePage(Paper paper);

// The paper whose sheet is `heightMm` x `widthMm`, as a locale's LC_PAPER
// gives it: US letter for letter's 279 x 216, else A4, the size of most of
// the world and of the C locale.
Paper PaperOfSheet(int heightMm, int widthMm);

// What a day's box shows: its X-days reminders as bars, then the others in
// the engine's order. A crowded day has thousands of reminders of which a
// box shows a handful, so only the first of the others are kept.
struct DayBox {
  std::vector<DueEntry> spans;   // the X-days reminders, in order
  std::vector<DueEntry> others;  // the first of the others, in order
  std::size_t otherCount = 0;    // all the others, kept or not
  bool holiday = false;          // a holiday among them
};

// Each day's box of a month, with the days of the text grid: the scan's
// entries of each day, in order, keeping `mostShown` of the others. The kind
// of each line (a span, a holiday, another) is kept by its index slot, so
// that a day of thousands of reminders is sorted without reading each one.
class DayBoxReader {
 public:
  DayBoxReader(const DuePeriodScan& scan, std::size_t mostShown);
  // `month` (1-12) of `year`, whose days the scan holds.
  std::vector<DayBox> Month(int month, int year);

 private:
  class Output;
  const DuePeriodScan& scan_;
  std::size_t mostShown_;
  std::vector<std::uint8_t> kinds_;  // by index slot; 0 while not known
};

struct GraphicMonth {
  int month = 1;  // 1-12
  int year = 1;
  bool mondayFirst = false;
  // The box marked as today, when it falls in the month.
  std::optional<JulianDay> today;
  // days[d - 1]: day d's box; days past its size have nothing.
  const std::vector<DayBox>* days = nullptr;
};

class GraphicCalendar {
 public:
  // `slotCount`: the SlotCount of the scan every entry comes from, so that a
  // reminder's text is measured once for all the boxes it falls in; 0 when
  // the entries need not come from one scan.
  explicit GraphicCalendar(std::size_t slotCount);
  ~GraphicCalendar();
  GraphicCalendar(const GraphicCalendar&) = delete;
  GraphicCalendar& operator=(const GraphicCalendar&) = delete;

  // The most reminders a box of a page of `page` can show, at one line each
  // in the smallest text: of the others, a DayBox needs no more.
  static std::size_t MostShown(PageSize page);

  // Draws the month on the current page of `cr`, whose user space is the
  // page of `page` in points; `cr` is left as it was found.
  void DrawMonth(cairo_t* cr, PageSize page, const GraphicMonth& month);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bn
