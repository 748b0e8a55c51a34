#include "calendar/GraphicCalendar.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/screen/Cp437Encoder.h"
#include "store/TimeConversions.h"

namespace bn {
namespace {

constexpr int kDays = 7;

struct Ink {
  double r, g, b;
};
constexpr Ink kText{0.10, 0.10, 0.12};
constexpr Ink kRuleInk{0.40, 0.40, 0.43};
constexpr Ink kWeekdayInk{0.30, 0.30, 0.34};
constexpr Ink kOtherMonthInk{0.62, 0.62, 0.64};  // the days of the months around
constexpr Ink kOtherMonthFill{0.965, 0.965, 0.965};
constexpr Ink kTodayFill{1.00, 0.95, 0.76};
constexpr Ink kTodayRuleInk{0.86, 0.52, 0.00};
constexpr Ink kHolidayInk{0.72, 0.06, 0.10};
constexpr Ink kBarFill{0.86, 0.91, 0.98};
constexpr Ink kBarInk{0.05, 0.20, 0.46};
constexpr Ink kMoreInk{0.38, 0.38, 0.42};

constexpr const char* kFamily = "DejaVu Sans";

// Where things stand on the page, in points.
constexpr double kMargin = 24;
constexpr double kTitleSize = 20;
constexpr double kTitleBand = 32;
constexpr double kWeekdaySize = 8.5;
constexpr double kWeekdayBand = 15;
constexpr double kNumberSize = 9;
constexpr double kNumberBand = 12;  // the day number's row at the top of a box
constexpr double kPad = 2.5;        // between a box's rules and its text
constexpr double kEntryGap = 1;     // between two reminders of a box
constexpr double kLaneGap = 1;      // between two bars, and under the last
constexpr double kBarInset = 1.5;   // between a bar's end and the box's rule
constexpr double kBarTextPad = 2;   // around a bar's text
constexpr double kRuleWidth = 0.6, kFrameWidth = 1.0, kTodayRuleWidth = 1.6;
// The sizes of a box's text, largest first. The last is the smallest that
// still reads easily on a printed page: past it a box says "+N more".
constexpr std::array<double, 5> kTextSizes{8, 7.5, 7, 6.5, 6};
constexpr std::size_t kSmallest = kTextSizes.size() - 1;
// The small tables of the months before and after: no larger than this, and
// left out where a box would make them smaller than the least.
constexpr double kMiniLargest = 7, kMiniLeast = 4.5;
constexpr double kMiniLeading = 1.2;  // a table's row height over its text size

constexpr std::string_view kMorning = " a.m.", kAfternoon = " p.m.";
constexpr std::size_t kShortNameLength = 3;  // "Wed", where "Wednesday" does not fit

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  double Bottom() const { return y + height; }
};

void SetInk(cairo_t* cr, Ink ink) {
  cairo_set_source_rgb(cr, ink.r, ink.g, ink.b);
}

void Fill(cairo_t* cr, const Rect& r, Ink ink) {
  SetInk(cr, ink);
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_fill(cr);
}

// Lays out text in one font: the family in a size and weight, wrapped at
// words (inside a word only when it is wider than the width), measured and
// drawn in points. The layout is kept apart from any surface, with hinting
// off, so that a page comes out alike as PDF, SVG and PNG.
class TextSetter {
 public:
  TextSetter()
      : fontMap_(pango_cairo_font_map_get_default()),
        context_(pango_font_map_create_context(fontMap_)),
        layout_(nullptr) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context_, 72);  // a point a unit
    layout_ = pango_layout_new(context_);
    pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    font_ = pango_font_description_new();
    pango_font_description_set_family_static(font_, kFamily);
  }
  ~TextSetter() {
    pango_font_description_free(font_);
    g_object_unref(layout_);
    g_object_unref(context_);
  }
  TextSetter(const TextSetter&) = delete;
  TextSetter& operator=(const TextSetter&) = delete;

  // `text` in UTF-8, at most `width` wide (0: one line however wide), its
  // first `boldBytes` bytes bold when the rest is not.
  void Set(std::string_view text, double size, bool bold, double width, std::size_t boldBytes = 0) {
    pango_font_description_set_size(font_, static_cast<int>(size * PANGO_SCALE));
    pango_font_description_set_weight(font_, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout_, font_);
    pango_layout_set_width(layout_, width > 0 ? static_cast<int>(width * PANGO_SCALE) : -1);
    pango_layout_set_alignment(layout_, PANGO_ALIGN_LEFT);
    PangoAttrList* attributes = nullptr;
    if (boldBytes > 0) {
      attributes = pango_attr_list_new();
      PangoAttribute* weight = pango_attr_weight_new(PANGO_WEIGHT_BOLD);
      weight->start_index = 0;
      weight->end_index = static_cast<guint>(boldBytes);
      pango_attr_list_insert(attributes, weight);
    }
    pango_layout_set_attributes(layout_, attributes);
    if (attributes != nullptr) pango_attr_list_unref(attributes);
    pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
  }
  void Centre() { pango_layout_set_alignment(layout_, PANGO_ALIGN_CENTER); }

  double Height() const {
    int width = 0, height = 0;
    pango_layout_get_size(layout_, &width, &height);
    return static_cast<double>(height) / PANGO_SCALE;
  }
  double Width() const {
    int width = 0, height = 0;
    pango_layout_get_size(layout_, &width, &height);
    return static_cast<double>(width) / PANGO_SCALE;
  }
  void Show(cairo_t* cr, double x, double y, Ink ink) const {
    SetInk(cr, ink);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout_);
  }

 private:
  PangoFontMap* fontMap_;
  PangoContext* context_;
  PangoLayout* layout_;
  PangoFontDescription* font_ = nullptr;
};

// A reminder as a box shows it: its time in bold where it has one, then its
// text, in UTF-8.
struct EntryText {
  std::string text;
  std::size_t timeBytes = 0;
};

EntryText TextOf(const DueEntry& entry, const Cp437Encoder& utf8) {
  EntryText shown;
  if (DueEntryShowsTime(entry)) {
    char time[kTwelveHourTextMax];
    bool pm = false;
    shown.text.assign(time, Format12HourTime(entry.timeOfDay, time, pm));
    shown.text += pm ? kAfternoon : kMorning;
    shown.timeBytes = shown.text.size();
    shown.text += ' ';
  }
  shown.text += utf8.Encode(entry.text);
  return shown;
}

bool IsSpan(const DueEntry& entry) {
  return entry.entryClass == "X";
}
bool IsHoliday(const DueEntry& entry) {
  return entry.entryClass == "P";
}

// An X-days reminder within one week: the columns it covers, and its lane,
// counted from the top of the boxes.
struct Span {
  int first = 0, last = 0;
  const DueEntry* entry = nullptr;
  int lane = 0;
};

// Where the month's boxes stand.
struct MonthGrid {
  int month = 1, year = 1, days = 0, lead = 0, weeks = 0;
  Rect area;  // the boxes, without the title and the weekday names
  double boxWidth = 0, boxHeight = 0;

  Rect Box(int week, int column) const {
    return {area.x + column * boxWidth, area.y + week * boxHeight, boxWidth, boxHeight};
  }
  // The day of the month in a box; below 1 or past `days` for the months
  // around.
  int DayAt(int week, int column) const { return week * kDays + column - lead + 1; }
  bool InMonth(int day) const { return day >= 1 && day <= days; }
};

MonthGrid GridOf(PageSize page, const GraphicMonth& month) {
  MonthGrid grid;
  grid.month = month.month;
  grid.year = month.year;
  grid.days = DaysInMonth(month.month, month.year);
  grid.lead = (JulianDayOfWeek(DateToJulian(month.month, 1, month.year)) +
               (month.mondayFirst ? kDays - 1 : 0)) %
              kDays;
  grid.weeks = (grid.lead + grid.days + kDays - 1) / kDays;
  const double top = kMargin + kTitleBand + kWeekdayBand;
  grid.area = {kMargin, top, page.width - 2 * kMargin, page.height - kMargin - top};
  grid.boxWidth = grid.area.width / kDays;
  grid.boxHeight = grid.area.height / grid.weeks;
  return grid;
}

// The area of a box below its day number, where its reminders go.
Rect ContentOf(const Rect& box) {
  return {box.x + kPad, box.y + kPad + kNumberBand, box.width - 2 * kPad,
          box.height - 2 * kPad - kNumberBand};
}

int PreviousMonth(int month) {
  return month == 1 ? 12 : month - 1;
}
int NextMonth(int month) {
  return month == 12 ? 1 : month + 1;
}

}  // namespace

PageSize LandscapePage(Paper paper) {
  // ISO 216 A4 is 210 x 297 mm; US letter 8.5 x 11 inches.
  constexpr double kPointsPerMm = 72 / 25.4;
  if (paper == Paper::kLetter) return {11 * 72, 8.5 * 72};
  return {297 * kPointsPerMm, 210 * kPointsPerMm};
}

Paper PaperOfSheet(int heightMm, int widthMm) {
  // glibc's locales give letter as 279 x 216.
  return heightMm == 279 && widthMm == 216 ? Paper::kLetter : Paper::kA4;
}

// Each day's box as the scan goes through the month.
class DayBoxReader::Output final : public DueScanOutput {
 public:
  Output(DayBoxReader& reader, std::vector<DayBox>& days) : reader_(reader), days_(days) {}

  void BeginDay(const ReportDay&) override { days_.emplace_back(); }
  void Due(const DueEntry& entry) override {
    DayBox& box = days_.back();
    const Kind kind = KindOf(entry);
    if (kind == Kind::kSpan) {
      box.spans.push_back(entry);
      return;
    }
    if (box.otherCount++ < reader_.mostShown_) box.others.push_back(entry);
    box.holiday = box.holiday || kind == Kind::kHoliday;
  }

 private:
  enum class Kind : std::uint8_t { kUnknown, kSpan, kHoliday, kOther };

  Kind KindOf(const DueEntry& entry) {
    std::vector<std::uint8_t>& kinds = reader_.kinds_;
    if (entry.indexSlot < kinds.size() && kinds[entry.indexSlot] != 0) {
      return static_cast<Kind>(kinds[entry.indexSlot]);
    }
    const Kind kind = IsSpan(entry)      ? Kind::kSpan
                      : IsHoliday(entry) ? Kind::kHoliday
                                         : Kind::kOther;
    if (entry.indexSlot < kinds.size()) kinds[entry.indexSlot] = static_cast<std::uint8_t>(kind);
    return kind;
  }

  DayBoxReader& reader_;
  std::vector<DayBox>& days_;
};

DayBoxReader::DayBoxReader(const DuePeriodScan& scan, std::size_t mostShown)
    : scan_(scan), mostShown_(mostShown), kinds_(scan.SlotCount(), 0) {}

std::vector<DayBox> DayBoxReader::Month(int month, int year) {
  std::vector<DayBox> days;
  Output output(*this, days);
  scan_.Run(JulianToDateText(DateToJulian(month, 1, year)), DaysInMonth(month, year), output);
  return days;
}

class GraphicCalendar::Impl {
 public:
  explicit Impl(std::size_t slotCount)
      : utf8_(Cp437Encoder::ForCharset("UTF-8")), slots_(slotCount) {
    for (std::size_t s = 0; s < kTextSizes.size(); ++s) {
      text_.Set("X", kTextSizes[s], false, 0);
      lineHeight_[s] = text_.Height();
    }
  }

  void DrawMonth(cairo_t* cr, PageSize page, const GraphicMonth& month);

 private:
  // A week's X-days bars: the spans in their lanes, the tops and heights of
  // the lanes that fit, and the size of their text.
  struct Lanes {
    std::vector<Span> spans;
    std::size_t count = 0;
    std::vector<double> top, height;
    std::size_t size = 0;  // index into kTextSizes
  };

  const DayBox& BoxOf(int day) const;
  double EntryHeight(const DueEntry& entry, std::size_t size, double width);
  std::size_t FitCount(const std::vector<DueEntry>& entries, std::size_t size, double width,
                       double height);
  bool AllFit(const DayBox& box, std::size_t size, const Rect& area);
  Lanes PlanLanes(const MonthGrid& grid, int week);
  std::vector<double> LaneHeights(const MonthGrid& grid, const Lanes& lanes, std::size_t size,
                                  double room);
  void DrawBars(cairo_t* cr, const MonthGrid& grid, int week, const Lanes& lanes);
  void DrawBox(cairo_t* cr, const Rect& area, const DayBox& box, int hiddenSpans);
  void DrawWeek(cairo_t* cr, const MonthGrid& grid, int week);
  void DrawDayNumbers(cairo_t* cr, const MonthGrid& grid);
  void DrawMiniMonths(cairo_t* cr, const MonthGrid& grid);
  bool DrawMiniMonth(cairo_t* cr, const Rect& area, int month, int year);
  void DrawRules(cairo_t* cr, const MonthGrid& grid);
  void DrawHeadings(cairo_t* cr, PageSize page, const MonthGrid& grid);

  TextSetter text_;
  Cp437Encoder utf8_;
  std::array<double, kTextSizes.size()> lineHeight_{};
  const GraphicMonth* month_ = nullptr;
  std::optional<int> todayDay_;
  // By index slot and size, the height of a reminder's text in a box of
  // heightsWidth_ points; below 0 while not measured.
  std::size_t slots_;
  std::vector<float> heights_;
  double heightsWidth_ = 0;
  EntryText scratch_;
};

const DayBox& GraphicCalendar::Impl::BoxOf(int day) const {
  static const DayBox kEmpty;
  const std::vector<DayBox>& days = *month_->days;
  if (day < 1 || static_cast<std::size_t>(day) > days.size()) return kEmpty;
  return days[static_cast<std::size_t>(day - 1)];
}

double GraphicCalendar::Impl::EntryHeight(const DueEntry& entry, std::size_t size, double width) {
  float* cached = nullptr;
  if (entry.indexSlot < slots_) {
    if (heights_.empty() || heightsWidth_ != width) {
      heights_.assign(slots_ * kTextSizes.size(), -1.0f);
      heightsWidth_ = width;
    }
    cached = &heights_[entry.indexSlot * kTextSizes.size() + size];
    if (*cached >= 0) return *cached;
  }
  scratch_ = TextOf(entry, utf8_);
  text_.Set(scratch_.text, kTextSizes[size], IsHoliday(entry), width, scratch_.timeBytes);
  const double height = text_.Height();
  if (cached != nullptr) *cached = static_cast<float>(height);
  return height;
}

// How many of `entries`, from the first, fit in `height` at `size`.
std::size_t GraphicCalendar::Impl::FitCount(const std::vector<DueEntry>& entries, std::size_t size,
                                            double width, double height) {
  double used = 0;
  std::size_t fit = 0;
  for (; fit < entries.size(); ++fit) {
    const double next = used + (fit > 0 ? kEntryGap : 0) + EntryHeight(entries[fit], size, width);
    if (next > height) break;
    used = next;
  }
  return fit;
}

bool GraphicCalendar::Impl::AllFit(const DayBox& box, std::size_t size, const Rect& area) {
  if (box.otherCount == 0) return true;
  // Each takes a line at least: a crowded day fails here without a layout.
  const double least = static_cast<double>(box.otherCount) * (lineHeight_[size] + kEntryGap);
  return least <= area.height + kEntryGap &&
         FitCount(box.others, size, area.width, area.height) == box.otherCount;
}

GraphicCalendar::Impl::Lanes GraphicCalendar::Impl::PlanLanes(const MonthGrid& grid, int week) {
  Lanes lanes;
  // A span's run in the week: the days on which the same line is due, one
  // after another.
  std::unordered_map<std::size_t, std::size_t> byLine;  // the spans by their line
  for (int c = 0; c < kDays; ++c) {
    const int day = grid.DayAt(week, c);
    if (!grid.InMonth(day)) continue;
    for (const DueEntry& entry : BoxOf(day).spans) {
      const auto [at, added] = byLine.try_emplace(entry.linePosition, lanes.spans.size());
      if (!added && lanes.spans[at->second].last == c - 1) {
        lanes.spans[at->second].last = c;
      } else {
        at->second = lanes.spans.size();
        lanes.spans.push_back({c, c, &entry, 0});
      }
    }
  }
  // Each span takes the topmost lane free on its first day.
  std::vector<int> laneEnds;
  for (Span& span : lanes.spans) {
    auto free =
        std::find_if(laneEnds.begin(), laneEnds.end(), [&](int end) { return end < span.first; });
    if (free == laneEnds.end()) free = laneEnds.insert(laneEnds.end(), -1);
    span.lane = static_cast<int>(free - laneEnds.begin());
    *free = span.last;
  }
  lanes.count = laneEnds.size();
  if (lanes.count == 0) return lanes;

  // The largest size at which every lane fits, else the smallest with the
  // lanes that fit from the top. Under the bars stays room for a line of the
  // smallest text, so that a box can always say what it cannot show.
  const double room = ContentOf(grid.Box(week, 0)).height - lineHeight_[kSmallest] - kEntryGap;
  for (lanes.size = 0;; ++lanes.size) {
    const double least =
        static_cast<double>(lanes.count) * (lineHeight_[lanes.size] + kBarTextPad + kLaneGap);
    if (lanes.size < kSmallest && least > room) continue;
    const std::vector<double> heights = LaneHeights(grid, lanes, lanes.size, room);
    lanes.top.clear();
    lanes.height.clear();
    double used = 0;
    for (std::size_t lane = 0; lane < lanes.count && used + heights[lane] + kLaneGap <= room;
         ++lane) {
      lanes.top.push_back(used);
      lanes.height.push_back(heights[lane]);
      used += heights[lane] + kLaneGap;
    }
    if (lanes.top.size() == lanes.count || lanes.size == kSmallest) return lanes;
  }
}

// Each lane as tall as its tallest bar's text, wrapped to the bar.
std::vector<double> GraphicCalendar::Impl::LaneHeights(const MonthGrid& grid, const Lanes& lanes,
                                                       std::size_t size, double room) {
  std::vector<double> heights(lanes.count, 0);
  // Past this many lanes none fits, whatever its text: those are not set.
  const auto most =
      static_cast<std::size_t>(room / (lineHeight_[size] + kBarTextPad + kLaneGap)) + 1;
  for (const Span& span : lanes.spans) {
    if (static_cast<std::size_t>(span.lane) >= most) continue;
    const double width =
        (span.last - span.first + 1) * grid.boxWidth - 2 * kBarInset - 2 * kBarTextPad;
    scratch_ = TextOf(*span.entry, utf8_);
    text_.Set(scratch_.text, kTextSizes[size], false, width);
    double& lane = heights[static_cast<std::size_t>(span.lane)];
    lane = std::max(lane, text_.Height() + kBarTextPad);
  }
  return heights;
}

void GraphicCalendar::Impl::DrawBars(cairo_t* cr, const MonthGrid& grid, int week,
                                     const Lanes& lanes) {
  for (const Span& span : lanes.spans) {
    const auto lane = static_cast<std::size_t>(span.lane);
    if (lane >= lanes.top.size()) continue;
    const Rect first = ContentOf(grid.Box(week, span.first));
    const Rect bar{grid.Box(week, span.first).x + kBarInset, first.y + lanes.top[lane],
                   (span.last - span.first + 1) * grid.boxWidth - 2 * kBarInset,
                   lanes.height[lane]};
    Fill(cr, bar, kBarFill);
    scratch_ = TextOf(*span.entry, utf8_);
    text_.Set(scratch_.text, kTextSizes[lanes.size], false, bar.width - 2 * kBarTextPad);
    cairo_save(cr);
    cairo_rectangle(cr, bar.x, bar.y, bar.width, bar.height);
    cairo_clip(cr);
    text_.Show(cr, bar.x + kBarTextPad, bar.y + kBarTextPad / 2, kBarInk);
    cairo_restore(cr);
  }
}

// The reminders of a box in the largest size at which they all fit, else in
// the smallest, as many as fit above a last line "+N more" for the rest and
// for the bars of the day that found no lane.
void GraphicCalendar::Impl::DrawBox(cairo_t* cr, const Rect& area, const DayBox& box,
                                    int hiddenSpans) {
  if (box.otherCount == 0 && hiddenSpans == 0) return;
  std::size_t size = 0;
  while (size < kTextSizes.size() && !(hiddenSpans == 0 && AllFit(box, size, area))) ++size;
  std::size_t shown = box.otherCount;
  if (size == kTextSizes.size()) {
    size = kSmallest;
    shown = FitCount(box.others, size, area.width, area.height - lineHeight_[size] - kEntryGap);
  }

  cairo_save(cr);
  cairo_rectangle(cr, area.x, area.y, area.width, area.height);
  cairo_clip(cr);
  double y = area.y;
  for (std::size_t i = 0; i < shown; ++i) {
    const DueEntry& entry = box.others[i];
    scratch_ = TextOf(entry, utf8_);
    const bool holiday = IsHoliday(entry);
    text_.Set(scratch_.text, kTextSizes[size], holiday, area.width, scratch_.timeBytes);
    text_.Show(cr, area.x, y, holiday ? kHolidayInk : kText);
    y += text_.Height() + kEntryGap;
  }
  const std::size_t hidden = box.otherCount - shown + static_cast<std::size_t>(hiddenSpans);
  if (hidden > 0) {
    text_.Set("+" + std::to_string(hidden) + " more", kTextSizes[size], false, area.width);
    text_.Show(cr, area.x, y, kMoreInk);
  }
  cairo_restore(cr);
}

void GraphicCalendar::Impl::DrawWeek(cairo_t* cr, const MonthGrid& grid, int week) {
  const Lanes lanes = PlanLanes(grid, week);
  DrawBars(cr, grid, week, lanes);
  for (int c = 0; c < kDays; ++c) {
    const int day = grid.DayAt(week, c);
    if (!grid.InMonth(day)) continue;
    // The box's own reminders go under the lowest bar that crosses it.
    double under = 0;
    int hiddenSpans = 0;
    for (const Span& span : lanes.spans) {
      if (span.first > c || span.last < c) continue;
      const auto lane = static_cast<std::size_t>(span.lane);
      if (lane < lanes.top.size()) {
        under = std::max(under, lanes.top[lane] + lanes.height[lane] + kLaneGap);
      } else {
        ++hiddenSpans;
      }
    }
    Rect area = ContentOf(grid.Box(week, c));
    area.y += under;
    area.height -= under;
    DrawBox(cr, area, BoxOf(day), hiddenSpans);
  }
}

void GraphicCalendar::Impl::DrawDayNumbers(cairo_t* cr, const MonthGrid& grid) {
  const int previousDays =
      DaysInMonth(PreviousMonth(grid.month), grid.month == 1 ? grid.year - 1 : grid.year);
  for (int week = 0; week < grid.weeks; ++week) {
    for (int c = 0; c < kDays; ++c) {
      const int day = grid.DayAt(week, c);
      Ink ink = kText;
      int shown = day;
      if (day < 1) {
        shown = previousDays + day;
        ink = kOtherMonthInk;
      } else if (day > grid.days) {
        shown = day - grid.days;
        ink = kOtherMonthInk;
      } else if (BoxOf(day).holiday) {
        ink = kHolidayInk;
      }
      const Rect box = grid.Box(week, c);
      text_.Set(std::to_string(shown), kNumberSize, true, 0);
      text_.Show(cr, box.x + kPad, box.y + kPad, ink);
    }
  }
}

// A table of the days of a month, its name above and the weekday initials
// under that, as large as the area allows up to kMiniLargest; nothing, and
// false, where it would come out smaller than kMiniLeast.
bool GraphicCalendar::Impl::DrawMiniMonth(cairo_t* cr, const Rect& area, int month, int year) {
  const int days = DaysInMonth(month, year);
  const int lead =
      (JulianDayOfWeek(DateToJulian(month, 1, year)) + (month_->mondayFirst ? kDays - 1 : 0)) %
      kDays;
  const int rows = 2 + (lead + days + kDays - 1) / kDays;
  double size = std::min(kMiniLargest, area.height / rows / kMiniLeading);
  const std::string title = std::string(kMonthNames[month - 1]) + " " + std::to_string(year);
  const double cell = area.width / kDays;
  // The widest number in its column, and the name across the table.
  text_.Set("28", size, false, 0);
  if (text_.Width() > cell * 0.9) size *= cell * 0.9 / text_.Width();
  text_.Set(title, size, true, 0);
  if (text_.Width() > area.width) size *= area.width / text_.Width();
  if (size < kMiniLeast) return false;
  // In half points, so that the tables of a year share a few sizes of font.
  size = std::floor(size * 2) / 2;

  const double row = size * kMiniLeading;
  text_.Set(title, size, true, area.width);
  text_.Centre();
  text_.Show(cr, area.x, area.y, kOtherMonthInk);
  for (int c = 0; c < kDays; ++c) {
    const char* name =
        kWeekdayNames[static_cast<std::size_t>((c + (month_->mondayFirst ? 1 : 0)) % kDays)];
    text_.Set(std::string_view(name, 1), size, true, cell);
    text_.Centre();
    text_.Show(cr, area.x + c * cell, area.y + row, kOtherMonthInk);
  }
  for (int day = 1; day <= days; ++day) {
    const int at = lead + day - 1;
    text_.Set(std::to_string(day), size, false, cell);
    text_.Centre();
    text_.Show(cr, area.x + (at % kDays) * cell, area.y + (2 + at / kDays) * row, kOtherMonthInk);
  }
  return true;
}

// The months before and after in the empty boxes: both in the first two
// before day 1, else both in the last two after the last day, else one in
// each where there is one.
void GraphicCalendar::Impl::DrawMiniMonths(cairo_t* cr, const MonthGrid& grid) {
  const int cells = grid.weeks * kDays;
  const int trail = cells - grid.lead - grid.days;
  int previousAt = -1, nextAt = -1;
  if (grid.lead >= 2) {
    previousAt = 0;
    nextAt = 1;
  } else if (trail >= 2) {
    previousAt = cells - 2;
    nextAt = cells - 1;
  } else {
    if (grid.lead == 1) previousAt = 0;
    if (trail == 1) nextAt = cells - 1;
  }
  const int previous = PreviousMonth(grid.month), next = NextMonth(grid.month);
  const int previousYear = grid.month == 1 ? grid.year - 1 : grid.year;
  const int nextYear = grid.month == 12 ? grid.year + 1 : grid.year;
  if (previousAt >= 0 && previousYear >= 1) {
    DrawMiniMonth(cr, ContentOf(grid.Box(previousAt / kDays, previousAt % kDays)), previous,
                  previousYear);
  }
  if (nextAt >= 0) {
    DrawMiniMonth(cr, ContentOf(grid.Box(nextAt / kDays, nextAt % kDays)), next, nextYear);
  }
}

void GraphicCalendar::Impl::DrawRules(cairo_t* cr, const MonthGrid& grid) {
  SetInk(cr, kRuleInk);
  cairo_set_line_width(cr, kRuleWidth);
  for (int c = 1; c < kDays; ++c) {
    const double x = grid.area.x + c * grid.boxWidth;
    cairo_move_to(cr, x, grid.area.y);
    cairo_line_to(cr, x, grid.area.Bottom());
  }
  for (int week = 1; week < grid.weeks; ++week) {
    const double y = grid.area.y + week * grid.boxHeight;
    cairo_move_to(cr, grid.area.x, y);
    cairo_line_to(cr, grid.area.x + grid.area.width, y);
  }
  cairo_stroke(cr);
  cairo_set_line_width(cr, kFrameWidth);
  cairo_rectangle(cr, grid.area.x, grid.area.y, grid.area.width, grid.area.height);
  cairo_stroke(cr);
  if (todayDay_) {
    const int at = grid.lead + *todayDay_ - 1;
    const Rect box = grid.Box(at / kDays, at % kDays);
    const double in = kTodayRuleWidth / 2;
    SetInk(cr, kTodayRuleInk);
    cairo_set_line_width(cr, kTodayRuleWidth);
    cairo_rectangle(cr, box.x + in, box.y + in, box.width - 2 * in, box.height - 2 * in);
    cairo_stroke(cr);
  }
}

void GraphicCalendar::Impl::DrawHeadings(cairo_t* cr, PageSize page, const MonthGrid& grid) {
  const std::string title =
      std::string(kMonthNames[grid.month - 1]) + " " + std::to_string(grid.year);
  text_.Set(title, kTitleSize, true, page.width - 2 * kMargin);
  text_.Centre();
  text_.Show(cr, kMargin, kMargin + (kTitleBand - text_.Height()) / 2, kText);

  // Full names where the widest fits its box.
  text_.Set("Wednesday", kWeekdaySize, true, 0);
  const bool full = text_.Width() <= grid.boxWidth - 2 * kPad;
  for (int c = 0; c < kDays; ++c) {
    std::string_view name =
        kWeekdayNames[static_cast<std::size_t>((c + (month_->mondayFirst ? 1 : 0)) % kDays)];
    if (!full) name = name.substr(0, kShortNameLength);
    text_.Set(name, kWeekdaySize, true, grid.boxWidth);
    text_.Centre();
    text_.Show(cr, grid.area.x + c * grid.boxWidth,
               grid.area.y - kWeekdayBand + (kWeekdayBand - text_.Height()) / 2, kWeekdayInk);
  }
}

void GraphicCalendar::Impl::DrawMonth(cairo_t* cr, PageSize page, const GraphicMonth& month) {
  static const std::vector<DayBox> kNoDays;
  GraphicMonth shown = month;
  if (shown.days == nullptr) shown.days = &kNoDays;
  month_ = &shown;
  const MonthGrid grid = GridOf(page, shown);
  todayDay_.reset();
  if (month.today) {
    const JulianDay first = DateToJulian(grid.month, 1, grid.year);
    if (*month.today >= first && *month.today < first + grid.days) {
      todayDay_ = *month.today - first + 1;
    }
  }

  cairo_save(cr);
  Fill(cr, {0, 0, page.width, page.height}, {1, 1, 1});
  for (int week = 0; week < grid.weeks; ++week) {
    for (int c = 0; c < kDays; ++c) {
      const int day = grid.DayAt(week, c);
      if (!grid.InMonth(day)) {
        Fill(cr, grid.Box(week, c), kOtherMonthFill);
      } else if (todayDay_ == day) {
        Fill(cr, grid.Box(week, c), kTodayFill);
      }
    }
  }
  // The rules first, so that a bar across several days hides those between
  // them and reads as one.
  DrawRules(cr, grid);
  DrawHeadings(cr, page, grid);
  DrawDayNumbers(cr, grid);
  DrawMiniMonths(cr, grid);
  for (int week = 0; week < grid.weeks; ++week) DrawWeek(cr, grid, week);
  cairo_restore(cr);
  month_ = nullptr;
}

std::size_t GraphicCalendar::MostShown(PageSize page) {
  // The tallest box is a four-week month's; a line is never less tall than
  // its text's size.
  GraphicMonth february{2, 2015, false, std::nullopt, nullptr};
  const MonthGrid grid = GridOf(page, february);
  return static_cast<std::size_t>(ContentOf(grid.Box(0, 0)).height / kTextSizes[kSmallest]) + 1;
}

GraphicCalendar::GraphicCalendar(std::size_t slotCount)
    : impl_(std::make_unique<Impl>(slotCount)) {}
GraphicCalendar::~GraphicCalendar() = default;

void GraphicCalendar::DrawMonth(cairo_t* cr, PageSize page, const GraphicMonth& month) {
  impl_->DrawMonth(cr, page, month);
}

}  // namespace bn
