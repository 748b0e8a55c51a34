/*
 * Opens the month conversion table over a prepared screen, closes it with a scripted key, and
 * checks first the one frame it showed and then the screen it left behind. Text area, colour and
 * cursor are set to unusual values beforehand, so that anything not put back shows up as a
 * difference.
 */
#include <gtest/gtest.h>

#include "app/MonthTable.h"
#include "platform/backend/ScriptedTerminal.h"
#include "platform/ui/Console.h"

namespace bn {
namespace {

TEST(MonthTableTest, ShowsTheTableInItsColoursAndLeavesEverythingAsItWas) {
  ScriptedTerminal terminal;
  terminal.keepFrames = true;
  Console console(terminal);
  Screen& s = console.GetScreen();
  s.FillArea(1, 1, 80, 25, 0x1F, 176);
  s.SetTextAttr(0x1E);
  s.SetTextArea({3, 4, 60, 20});
  s.GotoXY(7, 2);
  s.SetCursorShape(CursorShape::kBlock);
  const Screen::State before = s.Save();
  int hookCalls = 0;
  console.SetKeyHook([&](KeyCode&) { ++hookCalls; });

  // A click does not close the table; F1 does, and opens nothing.
  terminal.Click(55, 10).Key(key::kF1);
  ShowMonthTable(console);

  ASSERT_EQ(terminal.Frames().size(), 1u);
  // This frame was kept while the table was up; the screen itself has been restored by now.
  const CellGrid& f = terminal.Frames()[0];
  EXPECT_EQ(f.At(50, 5).ch, 218);
  EXPECT_EQ(f.At(75, 22).ch, 217);
  struct Row {
    int y;
    const char* text;
    TextAttribute colour;
  };
  const Row rows[] = {
      {6, "MONTH CONVERSION TABLE", 77}, {8, " JANUARY   -  01", 79},
      {9, " FEBRUARY  -  02", 79},       {10, " MARCH     -  03", 79},
      {11, " APRIL     -  04", 79},      {12, " MAY       -  05", 79},
      {13, " JUNE      -  06", 79},      {14, " JULY      -  07", 79},
      {15, " AUGUST    -  08", 79},      {16, " SEPTEMBER -  09", 79},
      {17, " OCTOBER   -  10", 79},      {18, " NOVEMBER  -  11", 79},
      {19, " DECEMBER  -  12", 79},      {21, "<<PRESS ANY KEY>>", 205},
  };
  for (const Row& r : rows) {
    const int length = static_cast<int>(std::string_view(r.text).size());
    EXPECT_EQ(f.Text(51, r.y, length), r.text) << "row " << r.y;
    for (int x = 51; x < 51 + length; ++x)
      EXPECT_EQ(f.At(x, r.y).attr, r.colour) << x << "," << r.y;
  }
  // Columns 51 to 74 are the inside of the frame, whose borders stand at 50 and 75.
  EXPECT_EQ(f.Text(51, 7, 24), std::string(24, ' '));
  EXPECT_EQ(f.Text(51, 20, 24), std::string(24, ' '));
  EXPECT_EQ(terminal.LastShown().Cursor().visible, false) << "hidden while waiting";

  EXPECT_EQ(terminal.Pending(), 0u);
  EXPECT_EQ(hookCalls, 0) << "the key is read straight from the keyboard";
  // The cast compares the cells alone. The rest is checked item by item, because the cursor's
  // shape is not expected back as the block set above.
  EXPECT_EQ(static_cast<const CellGrid&>(s), before.cells);
  EXPECT_EQ(s.TextArea(), before.textArea);
  EXPECT_EQ(s.TextAttr(), 0x1E);
  EXPECT_EQ(s.Cursor().x, before.cursor.x);
  EXPECT_EQ(s.Cursor().y, before.cursor.y);
  EXPECT_TRUE(s.Cursor().visible);
  EXPECT_EQ(s.Cursor().shape, CursorShape::kNormal) << "shown in its normal shape";
}

}  // namespace
}  // namespace bn
