#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "cli/BufferedWriter.h"
#include "due/DueDayStream.h"
#include "due/DuePeriodScan.h"
#include "report/DueReportWriter.h"
#include "tests/common/TestFiles.h"
#include "tests/due/DueTestSupport.h"

namespace bn {
namespace {

using duetest::JoinLines;
using duetest::Line;
using duetest::RecordingOutput;
using duetest::ReferenceScan;
using duetest::WrittenThrough;

// A file meant to break an index: every class in well-formed and malformed
// variants, keys that name impossible dates, short and overlong lines, both
// line ends, stray bytes, and no line end after the last line.
std::string GeneratedFile(std::size_t lineCount, unsigned seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto two = [&](int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
  };
  auto compact = [&]() {
    return two(pick(1, 12)) + two(pick(1, pick(0, 9) == 0 ? 32 : 28)) +
           std::to_string(pick(1989, 1997));
  };
  auto time = [&]() -> std::string {
    switch (pick(0, 5)) {
      case 0:
      case 1:
        return "";
      case 2:
        return "ab" + two(pick(0, 59));
      default:
        return two(pick(0, 23)) + two(pick(0, 59));
    }
  };
  auto text = [&]() {
    std::string t = "note " + std::to_string(pick(0, 99999));
    if (pick(0, 9) == 0) t += static_cast<char>(pick(128, 255));
    if (pick(0, 19) == 0) t += std::string(80, 'z');  // past column 90
    return t;
  };
  static const char* const kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  std::string bytes;
  for (std::size_t i = 0; i < lineCount; ++i) {
    std::string line;
    const std::string flag = pick(0, 1) ? "T" : " ";
    switch (pick(0, 15)) {
      case 0:
      case 1:
        line = Line(flag, "O", compact(), time(), text());
        break;
      case 2:
        line = " O" + compact() + std::string(pick(0, 12), ' ') + "x";
        break;
      case 3:
      case 4: {
        const std::string first = compact();
        const int length = pick(-5, 120);
        const std::string last = CompactDateText(AddDaysToDateText(
            first.substr(0, 2) + "/" + first.substr(2, 2) + "/" + first.substr(4), kForm1, length));
        line = Line(flag, "X", first + (pick(0, 5) ? "-" : "+") + last, time(), text());
        break;
      }
      case 5:
        line = " X" + std::string(pick(0, 3) ? "1x0" : "  0") + "11993-02" + two(pick(0, 40)) +
               "199" + std::to_string(pick(0, 9));
        break;
      case 6:
      case 7:
        line =
            Line(flag, pick(0, 3) ? "Y" : "P", two(pick(1, 13)) + two(pick(0, 31)), time(), text());
        break;
      case 8:
        line = Line(flag, "M", pick(0, 9) ? two(pick(0, 32)) : std::string(" 7"), time(), text());
        break;
      case 9: {
        std::string key = kWeekdays[pick(0, 6)];
        if (pick(0, 5) == 0) key[0] = static_cast<char>(key[0] + 32);
        line = pick(0, 4) ? Line(flag, "K", key, time(), text())
                          : " K" + key + std::string(pick(0, 12), ' ') + text();
        break;
      }
      case 10:
        line = Line(flag, "D", "", time(), text());
        break;
      case 11:
        line = std::string(" D").substr(0, pick(1, 2)) + std::string(pick(0, 22), ' ');
        break;
      case 12:
        line = "";
        break;
      case 13: {
        const char letters[] = "oxymkdpAZ9 -";
        line = Line(flag, std::string(1, letters[pick(0, 11)]), compact(), time(), text());
        break;
      }
      case 14:
        line = Line(flag, "D", "", time(), text()).substr(0, pick(0, 26));
        break;
      default:
        line = Line(flag, "Y", "0229", time(), "leap " + text());
        break;
    }
    bytes += line;
    if (i + 1 < lineCount) bytes += pick(0, 3) ? "\r\n" : "\n";
  }
  return bytes;
}

std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  const std::size_t from = i < 200 ? 0 : i - 200;
  return "engine:\n" + a.substr(from, 400) + "\nline by line:\n" + b.substr(from, 400);
}

TEST(DuePeriodScanTest, GivesExactlyWhatTheLineByLineScanGivesOnAGeneratedFile) {
  const std::string bytes = GeneratedFile(2500, 1993);
  const char* start = "11/15/1990";
  const int days = 2300;  // into 1997, across the leap years 1992 and 1996

  RecordingOutput engine, reference;
  DuePeriodScan(bytes).Run(start, days, engine);
  ReferenceScan(bytes, start, days, reference);
  ASSERT_TRUE(engine.log() == reference.log()) << FirstDifference(engine.log(), reference.log());
  EXPECT_NE(engine.log().find("due "), std::string::npos);
}

// A scan read from the file for its period keeps only the lines due on one
// of its days; what it tells must still be all the line-by-line scan tells,
// notices included, for short periods and long ones alike.
TEST(DuePeriodScanTest, AScanReadForItsPeriodAgreesWithTheLineByLineScan) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("due-period-" + std::to_string(getpid()));
  const std::string bytes = GeneratedFile(3000, 1996);
  testing::WriteBytes(file, bytes);
  const struct {
    const char* start;
    int days;
  } periods[] = {
      {"03/07/1993", 1},    {"02/29/1992", 1},  {"02/28/1993", 2},  {"12/31/1995", 3},
      {"02/25/1996", 7},    {"01/01/1989", 31}, {"02/01/1992", 60}, {"06/15/1993", 366},
      {"11/15/1990", 2300}, {"12/25/9999", 7},  {"01/01/1993", 0},
  };
  for (const auto& period : periods) {
    FileError error;
    const std::optional<DuePeriodScan> scan =
        DuePeriodScan::TryReadForPeriod(file, period.start, period.days, error);
    ASSERT_TRUE(scan.has_value()) << error.reason;
    RecordingOutput engine, reference;
    scan->Run(period.start, period.days, engine);
    ReferenceScan(bytes, period.start, period.days, reference);
    EXPECT_TRUE(engine.log() == reference.log())
        << period.start << " for " << period.days << " days\n"
        << FirstDifference(engine.log(), reference.log());
  }
  std::filesystem::remove(file);
}

// The one-day report as the file streams by tells what the line-by-line
// scan tells, notices included; the file is larger than one piece of
// reading, so lines straddle the pieces, and its last line has no line end.
TEST(DuePeriodScanTest, AOneDayStreamAgreesWithTheLineByLineScan) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("due-day-" + std::to_string(getpid()));
  const std::string generated = GeneratedFile(20000, 25);
  ASSERT_GT(generated.size(), 512u * 1024);
  const struct {
    std::string bytes;
    const char* day;
  } cases[] = {
      {generated, "03/07/1993"}, {generated, "02/29/1992"}, {generated, "12/31/1995"},
      {generated, "01/01/1989"}, {generated, "07/04/1990"}, {generated, "12/31/9999"},
      {"", "01/01/1993"},        {"\r\n\n", "01/01/1993"},
  };
  for (const auto& c : cases) {
    testing::WriteBytes(file, c.bytes);
    FileError error;
    RecordingOutput stream, reference;
    ASSERT_TRUE(TryStreamDueDay(file, c.day, stream, error)) << error.reason;
    ReferenceScan(c.bytes, c.day, 1, reference);
    EXPECT_TRUE(stream.log() == reference.log()) << c.day << "\n"
                                                 << FirstDifference(stream.log(), reference.log());
  }
  std::filesystem::remove(file);
  FileError error;
  RecordingOutput none;
  EXPECT_FALSE(TryStreamDueDay(file, "01/01/1993", none, error));
  EXPECT_EQ(error.code, 2);
}

TEST(DuePeriodScanTest, AFileThatCannotBeReadGivesItsIoError) {
  FileError error;
  EXPECT_FALSE(DuePeriodScan::TryReadForPeriod("no-such-OUTFILE", "01/01/1993", 1, error));
  EXPECT_EQ(error.code, 2);
}

TEST(DuePeriodScanTest, PeriodsStartingAnywhereAgreeToo) {
  const std::string bytes = GeneratedFile(600, 7);
  for (const char* start : {"02/28/1992", "12/31/1995", "01/01/1989", "06/15/1997"}) {
    RecordingOutput engine, reference;
    DuePeriodScan(bytes).Run(start, 120, engine);
    ReferenceScan(bytes, start, 120, reference);
    EXPECT_TRUE(engine.log() == reference.log()) << start << "\n"
                                                 << FirstDifference(engine.log(), reference.log());
  }
}

TEST(DuePeriodScanTest, DaysWhoseYearNeedsAFifthDigitStillAgree) {
  // Past 12/31/9999 the compact date grows a ninth character and its day
  // number falls back by millennia: the spans must follow the jump.
  const std::string bytes = JoinLines({
      Line(" ", "X", "01011000-12319999", "", "long span"),
      Line(" ", "X", "12251999-01051000", "", "reversed"),
      Line(" ", "X", "01011000-01031000", "", "early span"),
      Line(" ", "X", "12279999-12309999", "", "late span"),
      Line(" ", "O", "12319999", "", "last day"),
      Line(" ", "Y", "0101", "", "new year"),
      Line(" ", "D", "", "", "daily"),
  });
  RecordingOutput engine, reference;
  DuePeriodScan(bytes).Run("12/20/9999", 20, engine);
  ReferenceScan(bytes, "12/20/9999", 20, reference);
  EXPECT_TRUE(engine.log() == reference.log()) << FirstDifference(engine.log(), reference.log());
}

TEST(DuePeriodScanTest, NoDayIsScannedForAPeriodOfZeroOrFewerDays) {
  for (int days : {0, -1}) {
    RecordingOutput out;
    DuePeriodScan(JoinLines({Line(" ", "D", "", "", "every day")})).Run("01/01/1993", days, out);
    EXPECT_EQ(out.log(), "");
  }
}

TEST(DuePeriodScanTest, AnEmptyFileStillGivesEveryDayItsBeginningAndEnd) {
  RecordingOutput out;
  DuePeriodScan("").Run("01/01/1993", 1, out);
  EXPECT_EQ(out.log(),
            "day 01011993 " + std::to_string(DateToJulian(1, 1, 1993)) + " 5\nend 01011993 none\n");
}

// The screen report's paging rule, acting on each notice as it comes.
class PagingModel final : public DueScanOutput {
 public:
  void BeforeLines(std::size_t firstLine, std::size_t count) override {
    if (count > 0 && row_ >= 21) {
      events.push_back("prompt before line " + std::to_string(firstLine));
      row_ = 9;
    }
  }
  void Due(const DueEntry& entry) override {
    ++row_;
    events.push_back(std::string(entry.text) + " on row " + std::to_string(row_));
  }
  void EndDay(const ReportDay&, bool) override {
    events.push_back("end of day");
    row_ = 9;
  }
  std::vector<std::string> events;

 private:
  int row_ = 9;
};

TEST(DuePeriodScanTest, NoticesInRunsLetTheScreenReportPageAsLineByLine) {
  std::vector<std::string> lines;
  std::vector<std::string> twelve;
  for (int i = 1; i <= 12; ++i) {
    lines.push_back(Line(" ", "D", "", "", "d" + std::to_string(i)));
    twelve.push_back("d" + std::to_string(i) + " on row " + std::to_string(9 + i));
  }
  lines.push_back(Line(" ", "O", "01011993", "", "first"));
  lines.push_back(Line(" ", "O", "01031993", "", "third"));
  const std::string bytes = JoinLines(lines);

  auto expect = [&](std::vector<std::string> tail) {
    std::vector<std::string> all = twelve;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  const std::vector<std::string> expected[] = {
      // Thirteen due: twelve, the prompt, the thirteenth on a fresh page.
      expect({"prompt before line 12", "first on row 10", "end of day"}),
      // Twelve due and more lines after them: the prompt still comes.
      expect({"prompt before line 12", "end of day"}),
      // Twelve due, a line not due, then one due.
      expect({"prompt before line 12", "third on row 10", "end of day"}),
  };
  for (int d = 0; d < 3; ++d) {
    const std::string start = AddDaysToDateText("01/01/1993", kForm1, d);
    PagingModel engine, reference;
    DuePeriodScan(bytes).Run(start, 1, engine);
    ReferenceScan(bytes, start, 1, reference);
    EXPECT_EQ(engine.events, expected[d]) << start;
    EXPECT_EQ(reference.events, expected[d]) << start;
  }

  // Twelve due as the file's last lines: no line remains, so no prompt.
  PagingModel engine;
  DuePeriodScan(JoinLines({lines.begin(), lines.begin() + 12})).Run("01/02/1993", 1, engine);
  EXPECT_EQ(engine.events, expect({"end of day"}));
}

// The report as bellnotes-due prints it, from the engine or line by line.
// A small buffer crosses many buffer ends.
std::string PrintedText(const std::string& bytes, const char* start, int days, bool reference,
                        std::size_t bufferSize = 100) {
  return WrittenThrough(
      [&](BufferedWriter& out) {
        // The engine's writer remembers each line's text; the reference
        // formats every entry afresh.
        const DuePeriodScan scan(bytes);
        DueReportWriter writer(out, reference ? 0 : scan.SlotCount());
        writer.WriteHeader(start, AddDaysToDateText(start, kForm1, days - 1));
        if (reference) {
          ReferenceScan(bytes, start, days, writer);
        } else {
          scan.Run(start, days, writer);
        }
      },
      bufferSize);
}

TEST(DuePeriodScanTest, PrintsHeaderOnceAndAHeadingOnlyForDaysWithEntries) {
  const std::string bytes = JoinLines({
      Line("T", "O", "01061992", "0000", "midnight"),
      Line(" ", "O", "01061992", "", "untimed"),
      Line("T", "O", "01071992", "1200", "noon"),
      Line("T", "X", "01071992-01071992", "1305", "span"),
  });
  EXPECT_EQ(PrintedText(bytes, "01/05/1992", 3, false),
            "\n"
            "               BELLNOTES 3.0\n"
            "                  =============================\n"
            "                     01/05/1992 - 01/07/1992\n"
            "                  =============================\n"
            "\n"
            "\n"
            "     -------------------------------\n"
            "       Monday January 6, 1992\n"
            "     -------------------------------\n"
            "AT: 12:00 A.M. > midnight\n"
            "               > untimed\n"
            "\n"
            "     -------------------------------\n"
            "       Tuesday January 7, 1992\n"
            "     -------------------------------\n"
            "AT: 12:00 P.M. > noon\n"
            "               > span\n");
}

TEST(DuePeriodScanTest, PrintedTextOfTheGeneratedFileMatchesTheLineByLineScan) {
  // The larger file keeps more entry texts than one of the writer's blocks
  // holds; a buffer smaller than the writer's fixed copy makes it write each
  // kept text piece by piece.
  struct Case {
    std::size_t lines;
    std::size_t bufferSize;
  };
  for (const Case c : {Case{800, 100}, Case{5000, 100}, Case{800, 40}}) {
    const std::string bytes = GeneratedFile(c.lines, 42);
    EXPECT_TRUE(PrintedText(bytes, "01/01/1992", 400, false, c.bufferSize) ==
                PrintedText(bytes, "01/01/1992", 400, true, c.bufferSize))
        << c.lines << " lines, buffer of " << c.bufferSize;
  }
}

}  // namespace
}  // namespace bn
