// The report run on the screen, cell for cell at every key it waits for.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/ReportRun.h"
#include "report/ReportTestSupport.h"

namespace bn {
namespace {

using duetest::Line;
using reporttest::Append;
using reporttest::Heading;
using reporttest::RunScreen;
using reporttest::SameCells;
using reporttest::Text;

const Text kEndOfDay{0, 24, 0x03, "<< Press any key to continue >>"};
const std::vector<Text> kPageFull = {
    {0, 23, 0x03, "THERE MAY BE MORE REMINDERS TO SHOW FOR THIS DAY"},
    {0, 24, 0x03, "<< PRESS SPACEBAR TO CONTINUE >>"}};
const char* const kSunday = "Sunday January 5, 1992";

class ScreenReportTest : public reporttest::ReportTest {
 protected:
  // Runs the report with one key for each wait (any key goes on).
  void Run(const char* start, std::int32_t days, std::size_t waits) {
    for (std::size_t i = 0; i < waits; ++i) terminal.Key(i % 2 ? key::kEsc : key::kSpace);
    RunReport(context, {start, days, ReportDestination::kScreen});
    EXPECT_EQ(terminal.Pending(), 0u) << "the run waited for fewer keys";
    EXPECT_EQ(reporttest::PromptFrames(terminal).size(), waits);
    EXPECT_TRUE(console.GetScreen().Cursor().visible);
  }
  // The screen at the n-th wait for a key.
  const CellGrid& AtWait(std::size_t n) const { return *reporttest::PromptFrames(terminal).at(n); }

  // `count` one-time entries due on 01/05/1992, "entry 1" and on.
  static std::vector<std::string> Entries(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) {
      lines.push_back(Line(" ", "O", "01051992", "", "entry " + std::to_string(i)));
    }
    return lines;
  }
  // A page of the single day 01/05/1992: its heading, `count` entry texts on
  // rows 10 and down from "entry `first`", and `prompts`.
  static CellGrid SundayPage(int first, int count, const std::vector<Text>& prompts) {
    std::vector<Text> texts = Heading(kSunday);
    for (int i = 0; i < count; ++i) {
      texts.push_back({17, 10 + i, 0x0F, "entry " + std::to_string(first + i)});
    }
    Append(texts, prompts);
    return RunScreen("01/05/1992 - 01/05/1992", texts);
  }
};

TEST_F(ScreenReportTest, DayWithEntriesThenAnEmptyDay) {
  // Texts of 65 characters reach the frame's last column: an entry other
  // than X-days draws the frame again over them, an X-days entry does not.
  const std::string longMidnight = "midnight" + std::string(57, '.');
  // Its 64th character lands on the frame, its 65th is cut off.
  const std::string longWeekly = "weekly" + std::string(57, '.') + "|!";
  WriteOutfile({
      Line("T", "O", "01051992", "0000", longMidnight),
      Line("T", "Y", "0105", "1200", "noon"),
      Line(" ", "O", "01051992", "", "untimed"),
      Line("T", "M", "05", "1305", "monthly"),
      Line("T", "K", "Sunday", "0905", longWeekly),
      Line(" ", "X", "01041992-01051992", "0800", "span"),  // its time filled by hand
      Line("T", "O", "01071992", "0800", "not in the period"),
  });
  Run("01/05/1992", 2, 2);

  std::vector<Text> first = Heading(kSunday);
  Append(first, {{2, 10, 0x0E, "At: 12:00 a.m. "},
                 {17, 10, 0x0F, longMidnight},
                 {2, 11, 0x0E, "At: 12:00 p.m. "},
                 {17, 11, 0x0F, "noon"},
                 {17, 12, 0x0F, "untimed"},
                 {2, 13, 0x0E, "At: 1:05 p.m. "},
                 {17, 13, 0x0F, "monthly"},
                 {2, 14, 0x0E, "At: 9:05 a.m. "},
                 {17, 14, 0x0F, longWeekly},
                 {17, 15, 0x0F, "span"},
                 kEndOfDay});
  // Drawn over by the second entry's frame; the weekly text keeps its cell.
  first.push_back({80, 10, 0x0F, "\xBA"});
  EXPECT_TRUE(SameCells(RunScreen("01/05/1992 - 01/06/1992", first), AtWait(0)));

  std::vector<Text> second = Heading("Monday January 6, 1992");
  Append(second, {{17, 9, 0x0F, "   No reminders for this day."}, kEndOfDay});
  // A day without entries draws no frame: the weekly text's last cell stays.
  second.push_back({80, 14, 0x0F, "|"});
  EXPECT_TRUE(SameCells(RunScreen("01/05/1992 - 01/06/1992", second), AtWait(1)));
  EXPECT_EQ(Beeps(), 6u) << "one beep per entry, X-days included";
}

TEST_F(ScreenReportTest, ThirteenEntriesPageOnceUnderTheSameHeading) {
  WriteOutfile(Entries(13));
  Run("01/05/1992", 1, 2);
  EXPECT_TRUE(SameCells(SundayPage(1, 12, kPageFull), AtWait(0)));
  EXPECT_TRUE(SameCells(SundayPage(13, 1, {kEndOfDay}), AtWait(1)));
}

TEST_F(ScreenReportTest, TwelveEntriesThenLinesNotDueShowAnEmptyPage) {
  std::vector<std::string> lines = Entries(12);
  lines.push_back(Line(" ", "O", "01061992", "", "tomorrow"));
  lines.push_back("");
  WriteOutfile(lines);
  Run("01/05/1992", 1, 2);
  EXPECT_TRUE(SameCells(SundayPage(1, 12, kPageFull), AtWait(0)));
  EXPECT_TRUE(SameCells(SundayPage(0, 0, {kEndOfDay}), AtWait(1)));
}

TEST_F(ScreenReportTest, TwelveEntriesEndingTheFileDoNotPage) {
  WriteOutfile(Entries(12));
  Run("01/05/1992", 1, 1);
  EXPECT_TRUE(SameCells(SundayPage(1, 12, {kEndOfDay}), AtWait(0)));
}

TEST_F(ScreenReportTest, NoDayWaitsForNothing) {
  WriteOutfile(Entries(1));
  Run("02/02/1992", -2, 0);
  EXPECT_TRUE(SameCells(RunScreen("02/02/1992 - 01/30/1992", {}), console.GetScreen()));
  EXPECT_EQ(Beeps(), 0u);
}

TEST_F(ScreenReportTest, OutfileIsReadNotChanged) {
  WriteOutfile(Entries(3));
  const std::string before = testing::ReadBytes(outfile);
  Run("01/04/1992", 3, 3);
  EXPECT_EQ(testing::ReadBytes(outfile), before);
}

TEST_F(ScreenReportTest, UnreadableOutfileEndsTheProgram) {
  EXPECT_EXIT(RunReport(context, {"01/05/1992", 1, ReportDestination::kScreen}),
              ::testing::ExitedWithCode(2), "Runtime error 2 at reading OUTFILE\\.");
}

}  // namespace
}  // namespace bn
