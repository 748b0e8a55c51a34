/*
 * Shows the due entries of a period on the screen and holds the scan up at key presses. A day runs
 * from BeginDay through BeforeLines and Due to EndDay. Paging hangs on that order: Due raises the
 * row without checking it and relies on BeforeLines to have emptied a full page first.
 */
#include "report/ScreenReport.h"

#include <string>

#include "platform/ui/ScreenColours.h"
#include "store/TimeConversions.h"

namespace bn {
namespace {

constexpr TextAttribute kPromptColour = screen_colour::kCyanOnBlack;
constexpr TextAttribute kTimeColour = screen_colour::kYellowOnBlack;
constexpr TextAttribute kTextColour = screen_colour::kWhiteOnBlack;
// A lead such as "At: 12:30 a.m. " has 15 characters and fills columns 2 to 16, so the text begins
// right after it; untimed entries start in the same column.
constexpr int kTimeColumn = 2, kTextColumn = 17;
constexpr int kMoreRow = 23, kKeyRow = 24;

constexpr std::string_view kMayBeMore = "THERE MAY BE MORE REMINDERS TO SHOW FOR THIS DAY";
constexpr std::string_view kPressSpacebar = "<< PRESS SPACEBAR TO CONTINUE >>";
constexpr std::string_view kPressAnyKey = "<< Press any key to continue >>";
constexpr std::string_view kTimeLead = "At: ";
constexpr std::string_view kMorning = " a.m. ";
constexpr std::string_view kAfternoon = " p.m. ";

}  // namespace

void ScreenReport::BeginDay(const ReportDay& day) {
  page_.DrawDayHeading(day);
}

void ScreenReport::BeforeLines(std::size_t, std::size_t) {
  // The twelfth entry lands on row 21 and fills the page, but the pause waits for the next notice;
  // if none comes that day, only EndDay's prompt appears.
  if (!page_.Full()) return;
  Screen& screen = page_.GetScreen();
  screen.WriteCentred(kMoreRow, kPromptColour, kMayBeMore);
  screen.WriteCentred(kKeyRow, kPromptColour, kPressSpacebar);
  page_.GetConsole().ReadKeyDirect();
  page_.Clear();
}

void ScreenReport::Due(const DueEntry& entry) {
  // The page fills entry by entry, a beep apart, rather than all at once
  // when its prompt comes.
  page_.GetConsole().Refresh();
  ReportBeep(page_.GetConsole());
  // An X-days entry neither redraws the frame nor shows a time.
  if (entry.entryClass != "X") page_.RedrawBox();
  const int row = page_.NextRow();
  Screen& screen = page_.GetScreen();
  if (DueEntryShowsTime(entry)) {
    const TwelveHourTime time = To12HourTime(entry.timeOfDay);
    std::string lead(kTimeLead);
    lead.append(time.text).append(time.pm ? kAfternoon : kMorning);
    screen.WriteAt(kTimeColumn, row, kTimeColour, lead);
  }
  screen.WriteAt(kTextColumn, row, kTextColour, entry.text);
}

void ScreenReport::EndDay(const ReportDay&, bool anyDue) {
  if (!anyDue) page_.WriteNoReminders();
  Screen& screen = page_.GetScreen();
  screen.WriteCentred(kKeyRow, kPromptColour, kPressAnyKey);
  screen.CursorOff();
  // The wait must come before Clear, which would otherwise wipe the last page unread; a day
  // without entries waits here too.
  page_.GetConsole().ReadKeyDirect();
  screen.CursorOn();
  page_.Clear();
}

}  // namespace bn
