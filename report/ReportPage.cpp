/*
 * Draws the standing parts of a report run and keeps the row where entries go. DrawFrame sets up
 * the whole screen once; after that a day passes through DrawDayHeading, the caller's entries or
 * WriteNoReminders, and Clear. The row counter belongs to the ReportPage object while the screen
 * belongs to the console, so a frame drawn through one object serves another on the same console.
 */
#include "report/ReportPage.h"

#include <string>

#include "platform/date/DateServices.h"
#include "platform/ui/ScreenColours.h"

namespace bn {
namespace {

constexpr int kBeepHz = 120, kBeepMs = 50;

constexpr TextAttribute kBlank = screen_colour::kBlackOnBlack;
constexpr TextAttribute kFrameColour = screen_colour::kWhiteOnBlack;
constexpr TextAttribute kTitleColour = screen_colour::kLightRedOnBlack;
constexpr TextAttribute kPeriodColour = screen_colour::kMagentaOnBlack;
constexpr TextAttribute kRuleColour = screen_colour::kRedOnBlack;
constexpr TextAttribute kHeadingColour = screen_colour::kCyanOnBlack;
constexpr TextAttribute kKeepColours = screen_colour::kKeep;

constexpr int kTitleRow = 2, kPeriodRow = 3, kTitleRuleRow = 4;
constexpr int kUpperRuleRow = 5, kHeadingRow = 6, kLowerRuleRow = 7;
// The area Clear blanks lies inside the box, and it reaches below the last entry row so that
// prompts written there go together with the entries.
constexpr int kPageLeft = 2, kPageRight = 79, kPageBottom = 24;
constexpr int kNoRemindersColumn = 17;

constexpr std::string_view kTitle = "REPORT";
constexpr std::string_view kPeriodSeparator = " - ";
constexpr std::string_view kHeadingRule = "===============================";
constexpr std::string_view kHeadingBlank = "                               ";
constexpr std::string_view kNoReminders = "   No reminders for this day.";

}  // namespace

void ReportBeep(Console& console) {
  console.Tone(kBeepHz, kBeepMs);
}

void ReportPage::DrawFrame(std::string_view startDateText, std::string_view endDateText) {
  Screen& screen = GetScreen();
  screen.FillArea(1, 1, Screen::kWidth, Screen::kHeight, kBlank, ' ');
  RedrawBox();
  // Starts at column 2 and ends one short of the width, so the sides of the box stay whole.
  screen.HorizLine(2, Screen::kWidth - 1, kTitleRuleRow, kFrameColour, LineStyle::kSingle);
  screen.WriteCentred(kTitleRow, kTitleColour, kTitle);
  std::string period(startDateText);
  period.append(kPeriodSeparator).append(endDateText);
  screen.WriteCentred(kPeriodRow, kPeriodColour, period);
  row_ = kTopRow;
}

void ReportPage::RedrawBox() {
  GetScreen().DrawBox(1, 1, Screen::kWidth, Screen::kHeight, kFrameColour, LineStyle::kDouble);
}

void ReportPage::DrawDayHeading(const ReportDay& day) {
  Screen& screen = GetScreen();
  screen.WriteCentred(kUpperRuleRow, kRuleColour, kHeadingRule);
  screen.WriteCentred(kLowerRuleRow, kRuleColour, kHeadingRule);
  // Dates differ in length and are centred, so without this blank the ends of a longer earlier
  // date would show on both sides of a shorter one.
  screen.WriteCentred(kHeadingRow, kKeepColours, kHeadingBlank);
  screen.WriteCentred(kHeadingRow, kHeadingColour, LongDateText(day.julian, true, true));
}

void ReportPage::WriteNoReminders() {
  // The counter is not raised: on a day without entries it still stands at row 9, where Clear left
  // it.
  GetScreen().WriteAt(kNoRemindersColumn, row_, kFrameColour, kNoReminders);
}

void ReportPage::Clear() {
  GetScreen().FillArea(kPageLeft, kTopRow, kPageRight, kPageBottom, kBlank, ' ');
  row_ = kTopRow;
}

}  // namespace bn
