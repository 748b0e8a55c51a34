// bellnotes-due --calendar --pdf/--svg/--png as a shell runs it, read back
// the way a person would: the PDF's own words with their places (pdftotext
// -bbox-layout), the grid lines as a rendered page shows them (pdftoppm),
// each word put in the box it stands in, and every box held against the list
// report's reminders of that day.

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date/DateServices.h"
#include "tests/e2e/Faketime.h"
#include "tests/e2e/TmuxHarness.h"

namespace bn {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBinary = BELLNOTES_BINARY_DIR "/report/bellnotes-due";
constexpr int kDays = 7;
// The rendered page: fine enough that a rule of a little over half a point
// darkens the column or row of pixels it falls on past kInked, even when it
// falls between two.
constexpr double kDotsPerInch = 96;
constexpr double kPixel = 72 / kDotsPerInch;  // in points
// Darker than any of the page's pale fills: a rule, or a glyph.
constexpr int kInked = 215;
// A word's box may touch a rule by this much without crossing it.
constexpr double kTouch = 0.5;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string WithoutBlanks(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
  return text;
}

struct Outcome {
  int status = -1;
  std::string out, err;
};

struct Word {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::string text;
  double MidX() const { return (x0 + x1) / 2; }
  double MidY() const { return (y0 + y1) / 2; }
};

struct Page {
  double width = 0, height = 0;
  std::vector<Word> words;
};

// The grid as drawn: the x of each vertical rule and the y of each
// horizontal one, in points, left to right and top to bottom.
struct Rules {
  std::vector<double> xs, ys;
};

std::string Unescaped(std::string_view text) {
  static const std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&amp;", "&"},   {"&lt;", "<"},   {"&gt;", ">"},
      {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [entity, character] : kEntities) {
      if (text.substr(i).starts_with(entity)) {
        out += character;
        i += entity.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

double Attribute(std::string_view tag, std::string_view name) {
  const std::size_t at = tag.find(std::string(name) + "=\"");
  if (at == std::string_view::npos) return -1;
  return std::stod(std::string(tag.substr(at + name.size() + 2)));
}

// The pages of `pdftotext -bbox-layout`, each word with its box in points.
std::vector<Page> PagesOf(const std::string& html) {
  std::vector<Page> pages;
  for (std::size_t at = 0; (at = html.find('<', at)) != std::string::npos;) {
    const std::size_t end = html.find('>', at);
    const std::string_view tag(html.data() + at, end - at);
    if (tag.starts_with("<page ")) {
      pages.push_back({Attribute(tag, "width"), Attribute(tag, "height"), {}});
    } else if (tag.starts_with("<word ") && !pages.empty()) {
      const std::size_t close = html.find("</word>", end);
      pages.back().words.push_back({Attribute(tag, "xMin"), Attribute(tag, "yMin"),
                                    Attribute(tag, "xMax"), Attribute(tag, "yMax"),
                                    Unescaped(html.substr(end + 1, close - end - 1))});
    }
    at = end;
  }
  return pages;
}

// A PNG's pixels as grey levels, row after row.
struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> grey;
  std::vector<unsigned char> red, green, blue;
  int At(int x, int y) const { return grey[static_cast<std::size_t>(y) * width + x]; }
};

Image ReadPng(const fs::path& file) {
  Image image;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(surface);
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, data + y * stride + 4 * x, 4);
        const int r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
        image.red.push_back(static_cast<unsigned char>(r));
        image.green.push_back(static_cast<unsigned char>(g));
        image.blue.push_back(static_cast<unsigned char>(b));
        image.grey.push_back(static_cast<unsigned char>((r + g + b) / 3));
      }
    }
  }
  cairo_surface_destroy(surface);
  return image;
}

// Runs of rows (or columns) inked over most of the page's span, each as
// the middle of its run, in points.
std::vector<double> LongRules(const Image& image, bool vertical) {
  const int count = vertical ? image.width : image.height;
  const int span = vertical ? image.height : image.width;
  std::vector<double> rules;
  int runStart = -1;
  for (int i = 0; i <= count; ++i) {
    int inked = 0;
    for (int j = 0; i < count && j < span; ++j) {
      inked += (vertical ? image.At(i, j) : image.At(j, i)) < kInked ? 1 : 0;
    }
    const bool rule = i < count && inked > span * 4 / 10;
    if (rule && runStart < 0) runStart = i;
    if (!rule && runStart >= 0) {
      rules.push_back((runStart + i) / 2.0 * kPixel);
      runStart = -1;
    }
  }
  return rules;
}

Rules RulesOf(const Image& image) {
  return {LongRules(image, true), LongRules(image, false)};
}

// The words that stand in one box, read line by line, left to right, and
// put together without blanks.
std::string TextIn(const Page& page, const Rules& rules, int week, int column) {
  std::vector<const Word*> in;
  for (const Word& word : page.words) {
    if (word.MidX() >= rules.xs[column] && word.MidX() < rules.xs[column + 1] &&
        word.MidY() >= rules.ys[week] && word.MidY() < rules.ys[week + 1]) {
      in.push_back(&word);
    }
  }
  std::sort(in.begin(), in.end(), [](const Word* a, const Word* b) {
    // One line when each one's middle lies within the other's height.
    const bool sameLine = a->MidY() > b->y0 && a->MidY() < b->y1;
    return sameLine ? a->x0 < b->x0 : a->y0 < b->y0;
  });
  std::string text;
  for (const Word* word : in) text += word->text;
  return text;
}

// The list report's reminders of each day, as a box shows them: "9:05 a.m.
// Dentist", "Shop".
std::map<JulianDay, std::vector<std::string>> ListDays(const std::string& report) {
  std::map<JulianDay, std::vector<std::string>> days;
  JulianDay day = 0;
  std::size_t start = 0;
  while (start < report.size()) {
    std::size_t end = report.find('\n', start);
    if (end == std::string::npos) end = report.size();
    const std::string line = report.substr(start, end - start);
    start = end + 1;
    const std::size_t arrow = line.find("> ");
    if (line.starts_with("       ") && arrow == std::string::npos && line.find(',') != line.npos) {
      // "       Friday January 1, 1993"
      char weekday[16], month[16];
      int dayOfMonth = 0, year = 0;
      if (std::sscanf(line.c_str(), " %15s %15s %d, %d", weekday, month, &dayOfMonth, &year) == 4) {
        const auto named = std::find(kMonthNames.begin(), kMonthNames.end(), std::string(month));
        day = DateToJulian(static_cast<int>(named - kMonthNames.begin()) + 1, dayOfMonth, year);
        days[day];
      }
    } else if (arrow != std::string::npos && day != 0) {
      std::string shown;
      if (line.starts_with("AT: ")) {
        // "AT: 9:05 A.M. > Dentist"
        std::string time = line.substr(4, arrow - 5);
        std::transform(time.begin(), time.end(), time.begin(),
                       [](char c) { return static_cast<char>(std::tolower(c)); });
        shown = time + " ";
      }
      days[day].push_back(shown + line.substr(arrow + 2));
    }
  }
  return days;
}

// Where a month's days stand on its page.
struct MonthLayout {
  int month, year, lead, days, weeks;
};

MonthLayout LayoutOf(int month, int year, bool mondayFirst) {
  const int lead =
      (JulianDayOfWeek(DateToJulian(month, 1, year)) + (mondayFirst ? kDays - 1 : 0)) % kDays;
  const int days = DaysInMonth(month, year);
  return {month, year, lead, days, (lead + days + kDays - 1) / kDays};
}

const std::vector<std::string> kNoEntries;

// A fixture of one reminder file over a few months: a crowded day, a span
// across two weeks and one across the end of a month, holidays, a weekly and
// a monthly reminder, a text that wraps, one with a letter of code page 437.
std::string Fixture() {
  std::vector<std::string> lines = {
      " P0214                   St. Valentine's Day",
      " P0222                   Washington's Birthday",
      " X02051992-02141992      Conference trip",
      " X02271992-03031992      Skiing",
      " X03311992-03311992      One day",
      "TK"
      "Monday             1930Choir practice",
      " M15                     Pay the rent",
      " Y0229                   Leap day party",
      "TO03101992           0800A long reminder text that has to wrap over several lines",
      " O05311992               Picnic caf\x82",
      "TO02182015           1200Deadline",
  };
  for (int i = 0; i < 24; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "TO02181992           %02d%02dCrowded day item number %d",
                  8 + i % 12, (i * 7) % 60, i);
    lines.push_back(line);
  }
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

const std::set<std::string> kSpanTexts = {"Conference trip", "Skiing", "One day"};

class CalendarPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("bellnotes-pages-test-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "OUTFILE", std::ios::binary) << Fixture();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // `command` through the shell in the test's folder, in a UTF-8 locale,
  // after the shell commands `before` (a limit for the program) and with the
  // command `prefix` in front of the program.
  Outcome Run(const std::string& command, const std::string& prefix = "",
              const std::string& before = "") {
    testing::RemoveFaketimeLeftovers();
    // A sanitizer's runtime lets libfaketime be preloaded ahead of it.
    const std::string line = "cd " + TmuxHarness::ShellQuote(dir_.string()) + " && (" + before +
                             "LC_ALL=C.UTF-8 ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}"
                             "verify_asan_link_order=0 " +
                             prefix + TmuxHarness::ShellQuote(kBinary) + " " + command +
                             ") >.out 2>.err";
    const int raw = std::system(line.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
    outcome.out = ReadBytes(dir_ / ".out");
    outcome.err = ReadBytes(dir_ / ".err");
    fs::remove(dir_ / ".out");
    fs::remove(dir_ / ".err");
    return outcome;
  }

  std::string Tool(const std::string& command) {
    const std::string line =
        "cd " + TmuxHarness::ShellQuote(dir_.string()) + " && " + command + " >.tool 2>/dev/null";
    EXPECT_EQ(std::system(line.c_str()), 0) << command;
    const std::string out = ReadBytes(dir_ / ".tool");
    fs::remove(dir_ / ".tool");
    return out;
  }

  std::vector<Page> Words(const std::string& pdf) {
    return PagesOf(Tool("pdftotext -bbox-layout " + pdf + " -"));
  }

  // The rules of each page, from one rendering of the whole file.
  std::vector<Rules> RulesOfPages(const std::string& pdf, int pages) {
    Tool("pdftoppm -png -r " + std::to_string(static_cast<int>(kDotsPerInch)) + " " + pdf +
         " .page");
    std::vector<Rules> rules;
    for (int page = 1; page <= pages; ++page) {
      const fs::path png = dir_ / (".page-" + std::to_string(page) + ".png");
      rules.push_back(RulesOf(ReadPng(png)));
      fs::remove(png);
    }
    return rules;
  }

  // Every box of the month in the page against the list report: its day
  // number, then the X-days that start there (a bar's text stands once, in
  // the first box of the bar in each week), then the other reminders in
  // order, up to a "+N more" for those left out. Gives the boxes that end
  // with "+N more".
  std::set<int> CheckMonth(const Page& page, const Rules& rules, const MonthLayout& month,
                           const std::map<JulianDay, std::vector<std::string>>& list) {
    std::set<int> crowded;
    EXPECT_EQ(rules.xs.size(), static_cast<std::size_t>(kDays + 1));
    EXPECT_EQ(rules.ys.size(), static_cast<std::size_t>(month.weeks + 1));
    if (rules.xs.size() != kDays + 1 ||
        rules.ys.size() != static_cast<std::size_t>(month.weeks) + 1)
      return crowded;
    const JulianDay first = DateToJulian(month.month, 1, month.year);
    const auto entriesOf = [&](int day) -> const std::vector<std::string>& {
      const auto found = list.find(first + day - 1);
      return found == list.end() ? kNoEntries : found->second;
    };
    for (int week = 0; week < month.weeks; ++week) {
      for (int column = 0; column < kDays; ++column) {
        const int day = week * kDays + column - month.lead + 1;
        const std::string text = TextIn(page, rules, week, column);
        if (day < 1 || day > month.days) continue;
        std::vector<std::string> expected;
        for (const std::string& entry : entriesOf(day)) {
          const std::vector<std::string>& before = entriesOf(day - 1);
          const bool continued =
              column > 0 && std::find(before.begin(), before.end(), entry) != before.end();
          if (kSpanTexts.contains(entry) && !continued) expected.push_back(WithoutBlanks(entry));
        }
        for (const std::string& entry : entriesOf(day)) {
          if (!kSpanTexts.contains(entry)) expected.push_back(WithoutBlanks(entry));
        }
        bool matched = false;
        std::string shown = std::to_string(day), all;
        for (std::size_t k = 0; k <= expected.size() && !matched; ++k) {
          const std::size_t rest = expected.size() - k;
          const std::string more = rest > 0 ? "+" + std::to_string(rest) + "more" : "";
          if (text == shown + more) {
            matched = true;
            if (rest > 0) crowded.insert(day);
          }
          if (k < expected.size()) shown += expected[k];
        }
        EXPECT_TRUE(matched) << month.month << "/" << day << "/" << month.year
                             << ": the box holds\n  " << text
                             << "\nand the list report's day is\n  " << shown;
      }
    }
    return crowded;
  }

  fs::path dir_;
};

TEST_F(CalendarPagesTest, EachBoxHoldsTheListReportsRemindersOfItsDay) {
  // February 1992: a leap month starting on a Saturday, with a crowded day
  // and a span across two weeks; March 1992 with a span from February; May
  // 1992 is six weeks long.
  const Outcome run = Run("--calendar 02/1992 4 --pdf cal.pdf");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  const auto list = ListDays(Run("02/01/1992 121").out);
  const std::vector<Page> pages = Words("cal.pdf");
  ASSERT_EQ(pages.size(), 4u);
  const int months[] = {2, 3, 4, 5};
  const std::vector<Rules> pageRules = RulesOfPages("cal.pdf", 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("month " + std::to_string(months[i]));
    const MonthLayout month = LayoutOf(months[i], 1992, false);
    const Rules& rules = pageRules[static_cast<std::size_t>(i)];
    const std::set<int> crowded = CheckMonth(pages[i], rules, month, list);
    EXPECT_EQ(crowded, months[i] == 2 ? std::set<int>{18} : std::set<int>{});
    if (months[i] == 2) {
      // The months before and after in the first two empty boxes.
      EXPECT_NE(TextIn(pages[i], rules, 0, 0).find("January1992"), std::string::npos);
      EXPECT_NE(TextIn(pages[i], rules, 0, 1).find("March1992"), std::string::npos);
      EXPECT_EQ(TextIn(pages[i], rules, 0, 0).rfind("26", 0), 0u);  // January's 26th, in grey
    }
  }
  EXPECT_EQ(LayoutOf(5, 1992, false).weeks, 6);

  // February 2015 fills exactly four weeks, Sunday first; Monday first it
  // takes five.
  const auto list2015 = ListDays(Run("02/01/2015 28").out);
  for (const bool monday : {false, true}) {
    SCOPED_TRACE(monday ? "Monday first" : "Sunday first");
    ASSERT_EQ(
        Run(std::string("--calendar 02/2015 --pdf feb.pdf") + (monday ? " --monday" : "")).status,
        0);
    const std::vector<Page> february = Words("feb.pdf");
    ASSERT_EQ(february.size(), 1u);
    const MonthLayout month = LayoutOf(2, 2015, monday);
    EXPECT_EQ(month.weeks, monday ? 5 : 4);
    CheckMonth(february[0], RulesOfPages("feb.pdf", 1)[0], month, list2015);
  }
}

TEST_F(CalendarPagesTest, NothingCrossesTheRulesOrLeavesThePageAndTodayIsMarked) {
  const std::optional<fs::path> faketime = testing::FaketimeLibrary();
  ASSERT_TRUE(faketime) << "libfaketime is not installed";
  const Outcome run = Run("--calendar 02/1992 --pdf cal.pdf",
                          testing::FaketimePrefix(*faketime, "1992-02-18 10:00:00"));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<Page> pages = Words("cal.pdf");
  ASSERT_EQ(pages.size(), 1u);
  Tool("pdftoppm -png -r " + std::to_string(static_cast<int>(kDotsPerInch)) +
       " -singlefile cal.pdf .page");
  const Image image = ReadPng(dir_ / ".page.png");
  ASSERT_GT(image.width, 0);
  const Rules rules = RulesOf(image);
  ASSERT_EQ(rules.xs.size(), 8u);
  ASSERT_EQ(rules.ys.size(), 6u);

  for (const Word& word : pages[0].words) {
    EXPECT_TRUE(word.x0 >= 0 && word.y0 >= 0 && word.x1 <= pages[0].width &&
                word.y1 <= pages[0].height)
        << word.text;
    if (word.y1 < rules.ys.front()) continue;  // the title and the weekday names
    EXPECT_TRUE(word.x0 > rules.xs.front() && word.x1 < rules.xs.back() &&
                word.y1 < rules.ys.back())
        << word.text << " stands outside the grid";
    for (const double x : rules.xs) {
      EXPECT_FALSE(word.x0 < x - kTouch && word.x1 > x + kTouch) << word.text << " crosses x " << x;
    }
    for (const double y : rules.ys) {
      EXPECT_FALSE(word.y0 < y - kTouch && word.y1 > y + kTouch) << word.text << " crosses y " << y;
    }
  }
  // A margin all round with nothing in it.
  const int margin = static_cast<int>(12 / kPixel);
  int inked = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const bool edge =
          x < margin || y < margin || x >= image.width - margin || y >= image.height - margin;
      inked += edge && image.At(x, y) < 250 ? 1 : 0;
    }
  }
  EXPECT_EQ(inked, 0);

  // Today, the 18th, is the third box of the fourth week: its rule is
  // orange, the 17th's beside it is not.
  const auto orange = [&](int column) {
    const int x = static_cast<int>((rules.xs[column] + rules.xs[column + 1]) / 2 / kPixel);
    const int y = static_cast<int>((rules.ys[3] + 1) / kPixel);
    const std::size_t at = static_cast<std::size_t>(y) * image.width + x;
    return image.red[at] > 180 && image.blue[at] < 100;
  };
  EXPECT_TRUE(orange(2));
  EXPECT_FALSE(orange(1));
}

TEST_F(CalendarPagesTest, PdfPagesCarryTheirPaperTitleAndFonts) {
  ASSERT_EQ(Run("--calendar 02/1992 4 --pdf cal.pdf").status, 0);
  const std::string info = Tool("pdfinfo cal.pdf");
  EXPECT_NE(info.find("Title:           February 1992 to May 1992\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Subject:         Reminders of OUTFILE"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       841.89 x 595.276 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           4\n"), std::string::npos) << info;
  const std::string fonts = Tool("pdffonts cal.pdf");
  EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find(" no "), std::string::npos) << fonts;  // every font embedded

  ASSERT_EQ(Run("--calendar 02/1992 --paper letter --pdf - > letter.pdf").status, 0);
  EXPECT_NE(Tool("pdfinfo letter.pdf").find("Page size:       792 x 612 pts (letter)"),
            std::string::npos);
  EXPECT_EQ(Run("--calendar 02/1992 --paper a4 --pdf -").out.rfind("%PDF-", 0), 0u);
}

TEST_F(CalendarPagesTest, ImagesComeOneFilePerMonth) {
  ASSERT_EQ(Run("--calendar 12/1992 2 --svg cal.svg").status, 0);
  ASSERT_EQ(Run("--calendar 02/1992 --png feb.png").status, 0);
  ASSERT_EQ(Run("--calendar 02/1992 --png - > stdout.png").status, 0);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"OUTFILE", "cal-1992-12.svg", "cal-1993-01.svg",
                                          "feb.png", "stdout.png"}));
  EXPECT_NE(Tool("file -b cal-1992-12.svg").find("SVG"), std::string::npos);
  EXPECT_NE(Tool("file -b cal-1993-01.svg").find("SVG"), std::string::npos);
  for (const char* png : {"feb.png", "stdout.png"}) {
    EXPECT_EQ(Tool(std::string("identify -format '%m %w %h' ") + png), "PNG 1754 1241") << png;
  }
}

TEST_F(CalendarPagesTest, AFileThatCannotBeWrittenIsAnErrorAndLeavesNothingHalfWritten) {
  fs::create_directories(dir_ / "adir");
  std::ofstream(dir_ / "old.pdf") << "the old calendar";
  struct Case {
    std::string before, command, err;
  };
  for (const Case& c : {
           Case{"", "--calendar 02/1992 --pdf nosuch/cal.pdf",
                "bellnotes-due: cannot write nosuch/cal.pdf: No such file or directory\n"},
           {"", "--calendar 02/1992 --svg adir",
            "bellnotes-due: cannot write adir: Is a directory\n"},
           // Past the file size limit, part of the way through the page.
           {"ulimit -f 4; ", "--calendar 02/1992 --pdf old.pdf",
            "bellnotes-due: cannot write old.pdf: File too large\n"},
           {"ulimit -f 4; ", "--calendar 02/1992 --png - > old.pdf",
            "bellnotes-due: cannot write -: File too large\n"},
       }) {
    SCOPED_TRACE(c.command);
    const Outcome outcome = Run(c.command, "", c.before);
    EXPECT_EQ(outcome.status, 1);
    // The program's own lines: under the file size limit, fontconfig may
    // complain that it cannot bring its cache up to date.
    std::string own;
    for (std::size_t at = 0; at < outcome.err.size();) {
      const std::size_t end = outcome.err.find('\n', at);
      const std::string line = outcome.err.substr(at, end - at + 1);
      if (line.starts_with("bellnotes-due: ")) own += line;
      at = end == std::string::npos ? outcome.err.size() : end + 1;
    }
    EXPECT_EQ(own, c.err);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"OUTFILE", "adir", "old.pdf"}));
    if (!c.command.ends_with("> old.pdf")) {
      EXPECT_EQ(ReadBytes(dir_ / "old.pdf"), "the old calendar");
    }
  }
}

TEST_F(CalendarPagesTest, BadArgumentsAreRefusedAsTheTextGridRefusesThem) {
  // The same errors as the text grid's.
  for (const char* months : {"01/1993 1201", "12/9999 2", "13/1993", "01/1993 0"}) {
    const Outcome text = Run(std::string("--calendar ") + months);
    const Outcome pdf = Run(std::string("--calendar ") + months + " --pdf cal.pdf");
    EXPECT_EQ(text.status, 2) << months;
    EXPECT_EQ(pdf.status, text.status) << months;
    EXPECT_EQ(pdf.err, text.err) << months;
  }
  // And those of the pages alone.
  const std::string usage =
      "Usage: bellnotes-due [--raw] [--file PATH] [START [DAYS]]\n"
      "       bellnotes-due --calendar [OPTION]... [MM/YYYY [MONTHS]]\n";
  struct Case {
    const char* command;
    const char* problem;
  };
  for (const Case& c : {
           Case{"--calendar 02/1992 2 --svg -",
                "standard output takes one month's image; give a file name for 2 months"},
           {"--calendar --png", "option --png needs a file name"},
           {"--calendar --pdf=", "a calendar's pages need a file name, or - for standard output"},
           {"--calendar --pdf a.pdf --svg b.svg",
            "only one of --pdf, --svg and --png may be given"},
           {"--calendar --pdf a.pdf --paper a5", "bad paper \"a5\", expected a4 or letter"},
           {"--calendar --paper letter", "option --paper needs --pdf, --svg or --png"},
           {"--svg cal.svg 02/01/1992", "option --svg needs --calendar"},
       }) {
    const Outcome outcome = Run(c.command);
    EXPECT_EQ(outcome.status, 2) << c.command;
    EXPECT_EQ(outcome.err, "bellnotes-due: " + std::string(c.problem) + "\n" + usage) << c.command;
  }
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename());
  EXPECT_EQ(names, std::set<std::string>{"OUTFILE"});
}

}  // namespace
}  // namespace bn
