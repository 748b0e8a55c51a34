#include "report/CalendarGrid.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "store/TimeConversions.h"

namespace bn {
namespace {

constexpr int kDaysPerWeek = 7;
constexpr std::size_t kFullNameWidth = 9;  // "Wednesday"
constexpr std::size_t kShortNameWidth = 3;

// Where the rules meet: along the top, between two rows, along the bottom.
struct RuleJoints {
  char left, middle, right;
};
struct RuleSet {
  char horizontal, vertical;
  RuleJoints top, between, bottom;
};
constexpr RuleSet kAsciiRules{'-', '|', {'+', '+', '+'}, {'+', '+', '+'}, {'+', '+', '+'}};
// Code page 437's single lines: ─ │ ┌ ┬ ┐ ├ ┼ ┤ └ ┴ ┘.
constexpr RuleSet kCp437Rules{
    '\xc4', '\xb3', {'\xda', '\xc2', '\xbf'}, {'\xc3', '\xc5', '\xb4'}, {'\xc0', '\xc1', '\xd9'}};

constexpr std::string_view kMorning = " a.m. ";
constexpr std::string_view kAfternoon = " p.m. ";

// The columns each stored byte takes once it goes out.
using GlyphWidths = std::array<std::uint8_t, 256>;

GlyphWidths WidthsOf(const Cp437Encoder* encoder) {
  GlyphWidths widths;
  widths.fill(1);
  // In UTF-8 every glyph of the code page is one narrow character; in
  // another set a transliteration such as "1/2" takes a column per byte.
  if (encoder == nullptr || encoder->IsUtf8()) return widths;
  char out[Cp437Encoder::kMaxBytesPerByte];
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    widths[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(encoder->Encode({&c, 1}, out));
  }
  return widths;
}

// One box's lines, each padded to the box's columns, one after another.
struct Box {
  std::string bytes;
  std::vector<std::size_t> ends;  // where each line ends in `bytes`

  std::size_t LineCount() const { return ends.size(); }
  std::string_view Line(std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : ends[i - 1];
    return std::string_view(bytes).substr(start, ends[i] - start);
  }
};

// Fills a box line by line, wrapping text at its spaces.
class BoxFiller {
 public:
  BoxFiller(Box& box, int columns, const GlyphWidths& widths)
      : box_(box), columns_(columns), widths_(widths) {}

  void RightAligned(std::string_view text) {
    box_.bytes.append(static_cast<std::size_t>(columns_) - text.size(), ' ').append(text);
    box_.ends.push_back(box_.bytes.size());
  }

  // Words go on a line while they fit; a word wider than the box is cut
  // where the box ends. A wrapped line starts at its word, while spaces at
  // the start of the text stay, as they were typed. An empty text is a blank
  // line, so that every reminder shows.
  void Wrapped(std::string_view text) {
    used_ = 0;
    bool firstLine = true;
    bool lineHasWord = false;
    bool breakBeforeWord = false;
    for (std::size_t i = 0; i < text.size();) {
      std::size_t j = i;
      if (text[i] == ' ') {
        while (j < text.size() && text[j] == ' ') ++j;
        const int count = static_cast<int>(j - i);
        if (used_ == 0 && !firstLine) {
          // dropped
        } else if (used_ + count < columns_) {
          box_.bytes.append(static_cast<std::size_t>(count), ' ');
          used_ += count;
        } else {
          breakBeforeWord = true;
        }
        i = j;
        continue;
      }
      int wordColumns = 0;
      for (; j < text.size() && text[j] != ' '; ++j) wordColumns += WidthOf(text[j]);
      if (breakBeforeWord || (used_ > 0 && used_ + wordColumns > columns_)) {
        if (!lineHasWord) {
          // Only the text's leading spaces so far: they give way to its
          // first word rather than stand on a line of their own.
          box_.bytes.resize(box_.bytes.size() - static_cast<std::size_t>(used_));
          used_ = 0;
        } else {
          EndLine();
          firstLine = false;
          lineHasWord = false;
        }
        breakBeforeWord = false;
      }
      for (; i < j; ++i) {
        const int w = WidthOf(text[i]);
        if (used_ + w > columns_) {
          EndLine();
          firstLine = false;
        }
        box_.bytes += text[i];
        used_ += w;
      }
      lineHasWord = true;
    }
    EndLine();
  }

 private:
  int WidthOf(char c) const { return widths_[static_cast<std::uint8_t>(c)]; }

  void EndLine() {
    box_.bytes.append(static_cast<std::size_t>(columns_ - used_), ' ');
    box_.ends.push_back(box_.bytes.size());
    used_ = 0;
  }

  Box& box_;
  int columns_;
  const GlyphWidths& widths_;
  int used_ = 0;
};

}  // namespace

std::vector<std::string> CalendarGrid::MonthLines(
    int month, int year, const std::vector<std::vector<std::string>>& entries) const {
  const RuleSet& set = rules == Rules::kAscii ? kAsciiRules : kCp437Rules;
  const GlyphWidths widths = WidthsOf(encoder);
  const auto append = [this](std::string& out, std::string_view bytes) {
    if (encoder == nullptr) {
      out.append(bytes);
      return;
    }
    const std::size_t at = out.size();
    out.resize(at + bytes.size() * Cp437Encoder::kMaxBytesPerByte);
    out.resize(at + encoder->Encode(bytes, out.data() + at));
  };

  std::array<int, kDaysPerWeek> columns{};
  const int inner = std::clamp(width, kMinWidth, kMaxWidth) - (kDaysPerWeek + 1);
  for (int c = 0; c < kDaysPerWeek; ++c) {
    columns[c] = inner / kDaysPerWeek + (c < inner % kDaysPerWeek ? 1 : 0);
  }
  const auto rule = [&](const RuleJoints& joints) {
    std::string bytes(1, joints.left);
    for (int c = 0; c < kDaysPerWeek; ++c) {
      bytes.append(static_cast<std::size_t>(columns[c]), set.horizontal);
      bytes += c + 1 < kDaysPerWeek ? joints.middle : joints.right;
    }
    std::string line;
    append(line, bytes);
    return line;
  };

  std::vector<std::string> lines;
  const std::string title = std::string(kMonthNames[month - 1]) + " " + std::to_string(year);
  const int used = inner + kDaysPerWeek + 1;
  lines.push_back(
      std::string(static_cast<std::size_t>(std::max(0, used - int(title.size())) / 2), ' ') +
      title);

  lines.push_back(rule(set.top));
  const bool fullNames =
      *std::min_element(columns.begin(), columns.end()) >= static_cast<int>(kFullNameWidth);
  std::string names(1, set.vertical);
  for (int c = 0; c < kDaysPerWeek; ++c) {
    std::string_view name =
        kWeekdayNames[static_cast<std::size_t>((c + (mondayFirst ? 1 : 0)) % kDaysPerWeek)];
    if (!fullNames) name = name.substr(0, kShortNameWidth);
    const std::size_t pad = static_cast<std::size_t>(columns[c]) - name.size();
    names.append(pad / 2, ' ').append(name).append(pad - pad / 2, ' ');
    names += set.vertical;
  }
  lines.emplace_back();
  append(lines.back(), names);
  lines.push_back(rule(set.between));

  const int days = DaysInMonth(month, year);
  const JulianDay first = DateToJulian(month, 1, year);
  const int lead = (JulianDayOfWeek(first) + (mondayFirst ? kDaysPerWeek - 1 : 0)) % kDaysPerWeek;
  const int weeks = (lead + days + kDaysPerWeek - 1) / kDaysPerWeek;
  const int highlightDay =
      highlight && *highlight >= first && *highlight < first + days ? *highlight - first + 1 : 0;
  const std::string blank(static_cast<std::size_t>(columns[0]), ' ');
  const std::string vertical(1, set.vertical);

  std::array<Box, kDaysPerWeek> boxes;
  for (int week = 0; week < weeks; ++week) {
    std::size_t height = 1;
    for (int c = 0; c < kDaysPerWeek; ++c) {
      Box& box = boxes[c];
      box.bytes.clear();
      box.ends.clear();
      const int day = week * kDaysPerWeek + c - lead + 1;
      if (day < 1 || day > days) continue;
      BoxFiller filler(box, columns[c], widths);
      filler.RightAligned(std::to_string(day));
      if (static_cast<std::size_t>(day) <= entries.size()) {
        for (const std::string& text : entries[day - 1]) filler.Wrapped(text);
      }
      height = std::max(height, box.LineCount());
    }
    for (std::size_t row = 0; row < height; ++row) {
      std::string line;
      append(line, vertical);
      for (int c = 0; c < kDaysPerWeek; ++c) {
        const Box& box = boxes[c];
        const std::string_view text =
            row < box.LineCount() ? box.Line(row) : std::string_view(blank).substr(0, columns[c]);
        const bool lit = highlightDay != 0 && week * kDaysPerWeek + c - lead + 1 == highlightDay;
        if (lit) line.append(kCalendarHighlightOn);
        append(line, text);
        if (lit) line.append(kCalendarHighlightOff);
        append(line, vertical);
      }
      lines.push_back(std::move(line));
    }
    lines.push_back(rule(week + 1 < weeks ? set.between : set.bottom));
  }
  return lines;
}

std::string CalendarEntryText(const DueEntry& entry) {
  std::string text;
  if (DueEntryShowsTime(entry)) {
    char time[kTwelveHourTextMax];
    bool pm = false;
    text.append(time, Format12HourTime(entry.timeOfDay, time, pm));
    text.append(pm ? kAfternoon : kMorning);
  }
  text.append(entry.text);
  return text;
}

}  // namespace bn
