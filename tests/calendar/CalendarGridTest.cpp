// The month grid of bellnotes-due --calendar: golden grids kept beside this
// file, the width of every line, today's box, and the boxes against the list
// report over a generated year.
//
// After a deliberate change of the grid, BELLNOTES_UPDATE_GOLDEN=1 rewrites
// the golden files; read their diff before committing it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/date/DateServices.h"
#include "platform/screen/Cp437Encoder.h"
#include "cli/BufferedWriter.h"
#include "calendar/CalendarCommand.h"
#include "calendar/CalendarGrid.h"
#include "due/DuePeriodScan.h"
#include "report/DueReportWriter.h"
#include "tests/due/DueTestSupport.h"

namespace bn {
namespace {

using duetest::JoinLines;
using duetest::Line;
using duetest::WrittenThrough;

namespace fs = std::filesystem;

const Cp437Encoder& Utf8() {
  static const Cp437Encoder encoder = Cp437Encoder::ForCharset("UTF-8");
  return encoder;
}
const Cp437Encoder& Ascii() {
  static const Cp437Encoder encoder = Cp437Encoder::ForCharset("ANSI_X3.4-1968");
  return encoder;
}

// A small file for February 1992 (a leap month that starts on a Saturday),
// February 2015 (four weeks from a Sunday) and May 1992 (six weeks), with a
// crowded day, texts longer than a box, and stored bytes that need their
// conversion: é and ½ typed in code page 437, an escape put in by hand.
const std::string kFixture = JoinLines({
    Line(" ", "P", "0214", "", "St. Valentine's Day"),
    Line("T", "O", "02291992", "0905", "Leap-day dentist"),
    Line("T", "K", "Saturday", "1330", "Swim"),
    Line(" ", "M", "15", "", "Rent"),
    Line("T", "O", "02282015", "2359", "Last day of a four-week month"),
    Line(" ", "X", "05181992-05221992", "", "Conference"),
    Line("T", "O", "05201992", "0800", "Breakfast"),
    Line("T", "O", "05201992", "1200", "Lunch with the supercalifragilistic committee"),
    Line(" ", "O", "05201992", "", "caf\x82 \x1b[2J \xab price"),
    Line("T", "O", "05201992", "1700", "Train"),
    Line("T", "O", "05201992", "0030", "After midnight, which comes before the others in time"),
    Line(" ", "O", "05201992", "", ""),
    Line(" ", "O", "05201992", "", "   indented"),
    Line("T", "Y", "0531", "0000", "Last of May"),
});

struct GoldenCase {
  const char* name;
  int month, year, width;
  bool mondayFirst = false;
  bool ascii = false;
};

const GoldenCase kGoldenCases[] = {
    {"feb1992_80", 2, 1992, 80},
    {"feb2015_80", 2, 2015, 80},
    {"may1992_80", 5, 1992, 80},
    {"feb1992_monday_80", 2, 1992, 80, true},
    {"may1992_ascii_56", 5, 1992, 56, false, true},
    {"may1992_132", 5, 1992, 132},
    {"may1992_monday_56", 5, 1992, 56, true},
};

std::string GridText(const DuePeriodScan& scan, int month, int year, const CalendarGrid& grid) {
  std::string text;
  for (const std::string& line :
       grid.MonthLines(month, year, CalendarMonthEntries(scan, month, year))) {
    text.append(line).append("\n");
  }
  return text;
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CalendarGridTest, DrawsTheGoldenGrids) {
  const DuePeriodScan scan(kFixture);
  const bool update = std::getenv("BELLNOTES_UPDATE_GOLDEN") != nullptr;
  for (const GoldenCase& c : kGoldenCases) {
    CalendarGrid grid;
    grid.width = c.width;
    grid.mondayFirst = c.mondayFirst;
    grid.rules = c.ascii ? CalendarGrid::Rules::kAscii : CalendarGrid::Rules::kLines;
    grid.encoder = c.ascii ? &Ascii() : &Utf8();
    const std::string text = GridText(scan, c.month, c.year, grid);
    const fs::path golden =
        fs::path(BELLNOTES_SOURCE_DIR) / "tests/calendar/golden" / (std::string(c.name) + ".txt");
    if (update) std::ofstream(golden, std::ios::binary | std::ios::trunc) << text;
    EXPECT_EQ(text, ReadBytes(golden)) << c.name << "\n" << text;
  }
}

// Columns of UTF-8 text whose every character is one column wide.
std::size_t Columns(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

TEST(CalendarGridTest, EveryLineButTheTitleFillsTheWidthInEveryMonth) {
  const DuePeriodScan scan(kFixture);
  for (const int width : {56, 57, 62, 63, 64, 79, 80, 81, 132, 200}) {
    for (const bool mondayFirst : {false, true}) {
      CalendarGrid grid;
      grid.width = width;
      grid.mondayFirst = mondayFirst;
      grid.encoder = &Utf8();
      for (const int month : {2, 5, 8}) {
        const std::vector<std::string> lines =
            grid.MonthLines(month, 1992, CalendarMonthEntries(scan, month, 1992));
        ASSERT_GE(lines.size(), 2u);
        EXPECT_LE(Columns(lines[0]), static_cast<std::size_t>(width));
        for (std::size_t i = 1; i < lines.size(); ++i) {
          EXPECT_EQ(Columns(lines[i]), static_cast<std::size_t>(width))
              << width << " " << month << " line " << i << ": " << lines[i];
        }
      }
    }
  }

  // In plain ASCII a transliteration can take more than one column.
  CalendarGrid ascii;
  ascii.width = 56;
  ascii.rules = CalendarGrid::Rules::kAscii;
  ascii.encoder = &Ascii();
  for (const std::string& line : ascii.MonthLines(5, 1992, CalendarMonthEntries(scan, 5, 1992))) {
    for (const char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << line;
    if (line[0] != ' ') {
      EXPECT_EQ(line.size(), 56u) << line;
    }
  }
}

TEST(CalendarGridTest, HighlightsTodaysBoxOnEachOfItsLinesOnly) {
  const DuePeriodScan scan(kFixture);
  CalendarGrid grid;
  grid.encoder = &Utf8();
  grid.highlight = DateToJulian(5, 20, 1992);
  const std::vector<std::string> lines =
      grid.MonthLines(5, 1992, CalendarMonthEntries(scan, 5, 1992));
  std::size_t lit = 0;
  for (const std::string& line : lines) {
    const std::size_t on = line.find(kCalendarHighlightOn);
    if (on == std::string::npos) {
      EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
      continue;
    }
    ++lit;
    // The fourth box of its week (Wednesday), between its rules.
    EXPECT_EQ(Columns(line.substr(0, on)), 1u + 12 + 12 + 11) << line;
    const std::size_t off = line.find(kCalendarHighlightOff, on);
    ASSERT_NE(off, std::string::npos) << line;
    EXPECT_EQ(Columns(line.substr(on + kCalendarHighlightOn.size(),
                                  off - on - kCalendarHighlightOn.size())),
              10u);
    EXPECT_EQ(line.find('\x1b', off + 1), std::string::npos) << line;
  }
  // Every line of the crowded day's box: its number and at least a line for
  // each of its reminders.
  EXPECT_GT(lit, CalendarMonthEntries(scan, 5, 1992)[19].size());

  grid.highlight = DateToJulian(6, 1, 1992);
  for (const std::string& line : grid.MonthLines(5, 1992, {})) {
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
  }
}

// An OUTFILE of every class with plain texts that never need wrapping in a
// wide box, so that each box line is one reminder.
std::string GeneratedYear(unsigned seed) {
  static const char* const kWords[] = {"call", "pay", "rent", "team", "milk", "car", "gym", "mom"};
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto text = [&] {
    std::string t = kWords[pick(0, 7)];
    for (int n = pick(0, 8); n > 0; --n) t += std::string(" ") + kWords[pick(0, 7)];
    return t + " " + std::to_string(pick(0, 999));
  };
  auto time = [&] {
    if (pick(0, 1) == 0) return std::string();
    const int h = pick(0, 23), m = pick(0, 59);
    return std::string{char('0' + h / 10), char('0' + h % 10), char('0' + m / 10),
                       char('0' + m % 10)};
  };
  auto compact = [&](JulianDay jd) { return CompactDateText(JulianToDateText(jd)); };
  const JulianDay first = DateToJulian(12, 1, 1992), last = DateToJulian(1, 31, 1994);
  static const char* const kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  std::vector<std::string> lines;
  for (int i = 0; i < 600; ++i) {
    switch (pick(0, 6)) {
      case 0:
      case 1: {
        const std::string t = time();
        lines.push_back(Line(t.empty() ? " " : "T", "O", compact(pick(first, last)), t, text()));
        break;
      }
      case 2: {
        const JulianDay from = pick(first, last);
        lines.push_back(
            Line(" ", "X", compact(from) + "-" + compact(from + pick(-2, 20)), "", text()));
        break;
      }
      case 3:
        lines.push_back(Line("T", "Y", compact(pick(first, last)).substr(0, 4), time(), text()));
        break;
      case 4: {
        const std::string day = std::to_string(pick(1, 31));
        lines.push_back(Line("T", "M", day.size() == 1 ? "0" + day : day, time(), text()));
        break;
      }
      case 5:
        if (pick(0, 9) == 0) lines.push_back(Line(" ", "D", "", time(), text()));
        break;
      default:
        lines.push_back(Line("T", "K", kWeekdays[pick(0, 6)], time(), text()));
        break;
    }
  }
  return JoinLines(lines);
}

std::vector<std::string> SplitAt(std::string_view text, char at) {
  std::vector<std::string> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(at, start);
    pieces.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

std::string TrimmedRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST(CalendarGridTest, EachBoxHoldsExactlyTheListReportsEntriesOfItsDayOverAWholeYear) {
  const std::string bytes = GeneratedYear(1993);
  const fs::path file = fs::temp_directory_path() / ("calendar-year-" + std::to_string(getpid()));
  std::ofstream(file, std::ios::binary) << bytes;
  FileError error;
  const std::optional<DuePeriodScan> scan =
      DuePeriodScan::TryReadForPeriod(file, "01/01/1993", 365, error);
  fs::remove(file);
  ASSERT_TRUE(scan);

  // The list report, day by day: the heading's long date, then its entries.
  std::map<std::string, std::vector<std::string>> listed;
  const std::string list = WrittenThrough([&](BufferedWriter& out) {
    DueReportWriter writer(out, scan->SlotCount());
    scan->Run("01/01/1993", 365, writer);
  });
  std::map<std::string, JulianDay> dayOfHeading;
  for (JulianDay jd = DateToJulian(1, 1, 1993); jd <= DateToJulian(12, 31, 1993); ++jd) {
    dayOfHeading["       " + LongDateText(jd, true, true)] = jd;
  }
  std::map<JulianDay, std::vector<std::string>> expected;
  JulianDay current = 0;
  for (const std::string& line : SplitAt(list, '\n')) {
    if (dayOfHeading.count(line) != 0) {
      current = dayOfHeading[line];
    } else if (line.starts_with("AT: ") || line.starts_with("               > ")) {
      // "AT: 9:05 A.M. > text" shows in a box as "9:05 a.m. text".
      const std::size_t lead = line.find(" > ");
      std::string box = line.substr(lead + 3);
      if (line.starts_with("AT: ")) {
        std::string time = line.substr(4, lead - 4);
        time.replace(time.size() - 4, 4, time.ends_with("A.M.") ? "a.m." : "p.m.");
        box = time + " " + box;
      }
      expected[current].push_back(box);
    }
  }

  // The calendar of the same year, wide enough that nothing wraps, with
  // ASCII rules to split the boxes at.
  CalendarGrid grid;
  grid.width = 700;
  grid.rules = CalendarGrid::Rules::kAscii;
  const std::string calendar =
      WrittenThrough([&](BufferedWriter& out) { WriteCalendar(*scan, 1, 1993, 12, grid, out); });
  std::map<JulianDay, std::vector<std::string>> boxed;
  int month = 0;
  std::vector<JulianDay> rowDays;
  std::size_t boxes = 0;
  for (const std::string& line : SplitAt(calendar, '\n')) {
    if (line.starts_with(" ")) {
      ++month;
      continue;
    }
    if (line.starts_with("+")) {
      rowDays.clear();
      continue;
    }
    if (!line.starts_with("|") || line.find("Sunday") != std::string::npos) continue;
    const std::vector<std::string> cells = SplitAt(line, '|');
    ASSERT_EQ(cells.size(), 9u) << line;
    if (rowDays.empty()) {
      for (std::size_t c = 1; c <= 7; ++c) {
        const std::string number = TrimmedRight(cells[c]);
        rowDays.push_back(number.find_first_not_of(' ') == std::string::npos
                              ? 0
                              : DateToJulian(month, std::stoi(number), 1993));
        boxes += rowDays.back() != 0 ? 1 : 0;
      }
      continue;
    }
    for (std::size_t c = 1; c <= 7; ++c) {
      const std::string text = TrimmedRight(cells[c]);
      if (!text.empty()) {
        ASSERT_NE(rowDays[c - 1], 0) << line;
        boxed[rowDays[c - 1]].push_back(text);
      }
    }
  }
  EXPECT_EQ(month, 12);
  EXPECT_EQ(boxes, 365u);
  EXPECT_GT(expected.size(), 300u);
  EXPECT_EQ(boxed, expected);
}

// A year of texts made to wrap every way (words longer than a box, runs of
// blanks, leading blanks, empty texts), once in plain ASCII and once with
// each 'e' typed as code page 437's e acute, which takes one column as well.
// The boxes must break at the same places, so that the grids differ only by
// those letters, though the plain file is drawn through the quick paths for
// plain text and for weeks whose rows all take the same bytes, and the other
// through the general ones; through writers too small for a block of rows,
// and for a single row, as well.
TEST(CalendarGridTest, PlainTextDrawsAsTextThatNeedsConverting) {
  static const char* const kWords[] = {"e",          "see",           "meet",           "rent",
                                       "eleven",     "tree",          "referee",        "x",
                                       "beekeepers", "acquiescences", "sleeplessnesses"};
  std::mt19937 rng(1992);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto text = [&] {
    std::string t(static_cast<std::size_t>(pick(0, 3) == 0 ? pick(1, 12) : 0), ' ');
    for (int n = pick(0, 7); n > 0; --n) {
      t += kWords[pick(0, 10)];
      t.append(static_cast<std::size_t>(pick(1, 3) == 1 ? pick(1, 4) : 1), ' ');
    }
    return t.substr(0, 60);
  };
  std::vector<std::string> plain, accented;
  for (int i = 0; i < 400; ++i) {
    const std::string t = text();
    std::string a = t;
    std::replace(a.begin(), a.end(), 'e', '\x82');
    const std::string time = pick(0, 1) == 0 ? "" : "1130";
    const std::string flag = time.empty() ? " " : "T";
    const std::string key =
        pick(0, 1) == 0
            ? std::to_string(pick(1, 31))
            : CompactDateText(JulianToDateText(DateToJulian(1, 1, 1992) + pick(0, 365)));
    const std::string entryClass = key.size() <= 2 ? "M" : "O";
    plain.push_back(Line(flag, entryClass, key, time, t));
    accented.push_back(Line(flag, entryClass, key, time, a));
  }
  const DuePeriodScan plainScan(JoinLines(plain)), accentedScan(JoinLines(accented));

  for (const int width : {56, 80, 133}) {
    for (const std::size_t bufferSize :
         {BufferedWriter::kDefaultCapacity, std::size_t{1000}, std::size_t{100}}) {
      CalendarGrid grid;
      grid.width = width;
      grid.encoder = &Utf8();
      auto year = [&](const DuePeriodScan& scan) {
        return WrittenThrough(
            [&](BufferedWriter& out) { WriteCalendar(scan, 1, 1992, 12, grid, out); }, bufferSize);
      };
      const std::string expected = year(plainScan);
      std::string drawn = year(accentedScan);
      for (std::size_t at = 0; (at = drawn.find("\xc3\xa9", at)) != std::string::npos; ++at) {
        drawn.replace(at, 2, "e");
      }
      ASSERT_EQ(drawn, expected) << width << " columns, buffer of " << bufferSize;
      EXPECT_NE(expected.find("\xe2\x94\x82rent"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace bn
