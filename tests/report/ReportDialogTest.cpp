// The REPORT SCREEN dialog: its screen, its keys, the refused request, and
// runs started from it one after another.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLoop.h"
#include "platform/os/Clock.h"
#include "report/ReportDialog.h"
#include "report/ReportTestSupport.h"

namespace bn {
namespace {

using duetest::Line;

struct CellText {
  int x, y;
  // Because 0 switches the check off, a cell whose colour really is 0 cannot be tested this way.
  TextAttribute attr;  // 0: only the characters are checked
  std::string text;
};

::testing::AssertionResult Shows(const CellGrid& grid, const CellText& t) {
  // Characters are compared before colours, so a misplaced text is reported as such and not as a
  // wrong colour.
  const std::string actual = grid.Text(t.x, t.y, static_cast<int>(t.text.size()));
  if (actual != t.text) {
    return ::testing::AssertionFailure()
           << "(" << t.x << "," << t.y << ") reads \"" << actual << "\", not \"" << t.text << "\"";
  }
  // With attr 0 the loop ends before its first pass. Otherwise every cell of the text must have
  // the one colour, and the first that differs is named.
  for (std::size_t i = 0; t.attr != 0 && i < t.text.size(); ++i) {
    const TextAttribute a = grid.At(t.x + static_cast<int>(i), t.y).attr;
    if (a != t.attr) {
      return ::testing::AssertionFailure() << "(" << t.x + static_cast<int>(i) << "," << t.y
                                           << ") in colour " << int(a) << ", not " << int(t.attr);
    }
  }
  return ::testing::AssertionSuccess();
}

// The hint in the message box depends on the field or button that has the focus, so the tests read
// these texts to learn where the focus is.
const char* const kStartHint = "Date format must be in MM/DD/YYYY - (Month/Day/Year)";
const char* const kDaysHint = "Enter in the number of days, (from starting date) to query.";
// Without its closing parenthesis, and nothing after it.
const char* const kEndHint = "Date format must be in MM/DD/YYYY - (Month/Day/Year ";
const char* const kScreenHint = " Get a report onto your screen ";
const char* const kPrinterHint = " Make a printout of the report ";
const char* const kExitHint = " Exit back to the Main Menu ";

class ReportDialogTest : public reporttest::ReportTest {
 protected:
  // The keys are queued behind those a test has already put on the terminal, and all must be there
  // before the dialog starts. The last one has to leave the dialog, since nothing can be added
  // while it runs.
  void Run(std::initializer_list<KeyCode> keys) {
    for (const KeyCode k : keys) terminal.Key(k);
    RunReportDialog(context);
    EXPECT_EQ(terminal.Pending(), 0u) << "the dialog was left before the keys were used";
  }
  void Type(std::string_view text) { terminal.Type(text); }
  static bool IsDialog(const CellGrid& grid) {
    return grid.RowText(1).find(" REPORT SCREEN ") != std::string::npos;
  }
  // A report run has its title in row 2, the dialog in row 1. The second condition keeps a dialog
  // from being taken for a run should the word turn up in its row 2.
  static bool IsRun(const CellGrid& grid) {
    return grid.RowText(2).find("REPORT") != std::string::npos && !IsDialog(grid);
  }
};

TEST_F(ReportDialogTest, ScreenHasItsFurnitureAndFields) {
  Run({key::kEsc});
  // The first frame is the screen as it stood while the dialog waited for Esc, before any key
  // could change it.
  const CellGrid& screen = terminal.Frames().front();
  // Columns and rows count from 1, so (1,1) and (80,25) are opposite corners of the screen. The
  // texts are single bytes per cell, hence the escapes for box characters.
  const CellText kCells[] = {
      {1, 1, 0x1F, "\xC9\xCD"},
      {33, 1, 0x1E, " REPORT SCREEN "},
      {80, 25, 0x1F, "\xBC"},
      {5, 3, 0x1E, "Sunday March 7, 1993"},
      {65, 3, 0x1E, CurrentTimeText(clock)},
      {2, 5, 0x47, "\xDA\xC4"},
      {78, 15, 0x47, "\xC4\xD9"},
      {3, 10, 0x4F, "\xDA\xC4"},
      {3, 14, 0x4F, "\xC0"},
      {32, 14, 0x4F, "\xD9"},
      {10, 12, 0x47, "OR"},
      {6, 7, 0, "STARTING DATE"},
      {5, 11, 0, "NUMBER OF DAYS"},
      {8, 13, 0, "ENDING DATE"},
      {50, 16, 0x1E, "Press <F4> for \"Month Table\" "},
      {34, 22, 0x1F, "MESSAGE BOX"},
      {2, 23, 0x1F, std::string(78, '\xC4')},
      {10, 24, 0, kStartHint},
  };
  for (const CellText& t : kCells) EXPECT_TRUE(Shows(screen, t));
  for (const char* caption : {"Screen", "Printer", "Exit"}) {
    EXPECT_NE(screen.RowText(18).find(caption), std::string::npos) << caption;
  }
  // Looked at after the dialog has returned: the console must have a key hook exactly when the
  // context supplies one.
  EXPECT_TRUE(console.HasKeyHook() == static_cast<bool>(context.globalKeyHook));
}

TEST_F(ReportDialogTest, ReportCommandOpensIt) {
  terminal.Key(key::kEsc);
  DispatchCommand(context, 60);
  // A single frame means that the dialog waited for one key, the Esc, and that nothing else asked
  // for input before or after it.
  ASSERT_EQ(terminal.Frames().size(), 1u);
  EXPECT_TRUE(IsDialog(terminal.Frames().front()));
}

TEST_F(ReportDialogTest, ArrowsMoveThroughTheFieldsAndButtons) {
  struct Step {
    KeyCode key;
    const char* hint;
  };
  // Each hint belongs to the place reached by its key, beginning at the starting date. From
  // Printer, Up goes to Screen, the first button, and from there to the ending date; Left on the
  // ending date goes back to the number of days.
  const Step kSteps[] = {
      {key::kDown, kDaysHint},     {key::kDown, kEndHint},   {key::kDown, kScreenHint},
      {key::kRight, kPrinterHint}, {key::kRight, kExitHint}, {key::kLeft, kPrinterHint},
      {key::kUp, kScreenHint},     {key::kUp, kEndHint},     {key::kLeft, kDaysHint},
  };
  for (const Step& s : kSteps) terminal.Key(s.key);
  Run({key::kEsc});
  // Frame 0 before the first key, frame n after the n-th.
  for (std::size_t i = 0; i < std::size(kSteps); ++i) {
    // Nine steps and the Esc make ten waits, so the last step is seen in frame 9, the one before
    // Esc. A missing frame makes at() throw instead of reading past the end.
    EXPECT_TRUE(Shows(terminal.Frames().at(i + 1), {10, 24, 0, kSteps[i].hint})) << "step " << i;
  }
}

TEST_F(ReportDialogTest, ExitAndEscLeave) {
  for (const KeyCode leave : {key::kEsc, key::Alt('E')}) {
    terminal.Key(leave);
    RunReportDialog(context);
    EXPECT_EQ(terminal.Pending(), 0u);
  }
  // Three times Down leads from the starting date to the Screen button, twice Right from there to
  // Exit.
  terminal.Keys({key::kDown, key::kDown, key::kDown, key::kRight, key::kRight, key::kEnter});
  RunReportDialog(context);
  EXPECT_EQ(terminal.Pending(), 0u) << "Enter on Exit";
  for (const CellGrid& frame : terminal.Frames()) EXPECT_FALSE(IsRun(frame));
}

TEST_F(ReportDialogTest, F10StartsNothing) {
  // With an entry for every day and a valid starting date, a run started by mistake would have
  // something to report.
  WriteOutfile({Line(" ", "D", "", "", "daily")});
  Type("01051992");
  Run({key::kF10, key::kF10, key::kEsc});
  for (const CellGrid& frame : terminal.Frames()) EXPECT_FALSE(IsRun(frame));
  EXPECT_TRUE(Shows(terminal.Frames().back(), {20, 7, 0, "01/05/1992"})) << "contents kept";
}

TEST_F(ReportDialogTest, RefusedRequestSaysSoAndKeepsTheFields) {
  WriteOutfile({Line(" ", "D", "", "", "daily")});
  // Skips to the ending date and leaves the starting date empty. An empty date counts as
  // 01/01/1980, so an end one day earlier makes the request invalid.
  terminal.Keys({key::kDown, key::kDown});
  Type("12311979");
  // The 'x' answers the error message and must not reach a field; the Esc added by Run then leaves
  // the dialog.
  terminal.Keys({key::Alt('S'), 'x'});
  Run({key::kEsc});
  const auto& frames = terminal.Frames();
  // Finds the first frame with the error line in its own colour. If there is none, the index ends
  // at frames.size() and the assertion below stops the test before it is used.
  std::size_t message = 0;
  while (message < frames.size() &&
         !Shows(frames[message], {10, 24, 0x1E, " ** ERROR **, CHECK ENTRIES"})) {
    ++message;
  }
  ASSERT_LT(message + 1, frames.size()) << "the error line was shown while a key was awaited";
  // The message has 27 characters and fills columns 10 to 36, so column 37 is the cell right
  // behind it.
  EXPECT_NE(frames[message].At(37, 24).ch, '!');
  EXPECT_EQ(terminal.Tones().back(), (ScriptedTerminal::ToneRecord{120, 50}));
  EXPECT_EQ(Beeps(), 1u);
  // The key removed it; the form runs again with what was typed.
  EXPECT_FALSE(Shows(frames.back(), {10, 24, 0, " ** ERROR **"}));
  EXPECT_TRUE(Shows(frames.back(), {20, 13, 0, "12/31/1979"}));
  for (const CellGrid& frame : frames) EXPECT_FALSE(IsRun(frame));
}

TEST_F(ReportDialogTest, RunsFollowEachOtherWithAFreshDialog) {
  WriteOutfile({Line("T", "O", "01051992", "0905", "dentist")});
  Type("01051992");
  terminal.Key(key::kDown);
  Type("2");
  terminal.Keys({key::Alt('S'), 'a', 'b'});  // two days, a key after each
  // Typed without moving first: the dialog that comes up after the run has the focus on its
  // starting date again.
  Type("01061992");
  terminal.Keys({key::kDown, key::kDown});
  Type("01061992");
  terminal.Keys({key::Alt('S'), 'c'});  // the single day 01/06/1992
  Run({key::kEsc});

  // For every wait in a run, the rows with the period, the day and the first entry are joined into
  // one string. Two days and then one day give the three expected below.
  std::vector<std::string> runs;
  for (const CellGrid* frame : reporttest::PromptFrames(terminal)) {
    runs.push_back(frame->RowText(3) + "|" + frame->RowText(6) + "|" + frame->RowText(10));
  }
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_NE(runs[0].find("01/05/1992 - 01/06/1992"), std::string::npos) << runs[0];
  EXPECT_NE(runs[0].find("Sunday January 5, 1992"), std::string::npos);
  EXPECT_NE(runs[0].find("At: 9:05 a.m.  dentist"), std::string::npos);
  // The second page of the first run. The entry is dated 01/05/1992, so the page is recognised by
  // its day alone.
  EXPECT_NE(runs[1].find("Monday January 6, 1992"), std::string::npos);
  EXPECT_NE(runs[2].find("01/06/1992 - 01/06/1992"), std::string::npos) << runs[2];
  // After each run the dialog is built again with empty fields: the screen
  // at the last Esc is the very first one.
  EXPECT_TRUE(reporttest::SameCells(terminal.Frames().front(), terminal.Frames().back()));
}

}  // namespace
}  // namespace bn
