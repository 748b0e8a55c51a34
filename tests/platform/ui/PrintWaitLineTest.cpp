/*
 * Follows a PrintWaitLine through its life: Begin() draws it over row 25, GiveUp() is polled for
 * Esc, and End() puts the covered row back. The screen is saved before Begin(), so the comparison
 * after End() covers the whole state.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/ScriptedTerminal.h"
#include "platform/ui/Console.h"
#include "platform/ui/PrintWaitLine.h"
#include "tests/platform/ui/FormTestSupport.h"

namespace bn {
namespace {

using formtest::Dump;
using formtest::SameState;

TEST(PrintWaitLineTest, ShowsOneLineAtTheBottomUntilEscOrTheEnd) {
  ScriptedTerminal terminal;
  terminal.keepFrames = true;
  Console console(terminal);
  Screen& screen = console.GetScreen();
  screen.WriteAt(1, 25, 0x1E, "the prompt's last row");
  screen.WriteAt(15, 12, 0x0F, "Press <ESC> to cancel printing now...");
  const Screen::State before = screen.Save();
  PrintWaitLine wait(console);

  wait.Begin();
  ASSERT_FALSE(terminal.Frames().empty()) << "the line is shown at once";
  const CellGrid& shown = terminal.Frames().back();
  EXPECT_EQ(shown.Text(2, 25, 47), "Waiting for the print command... (Esc gives up)")
      << Dump(shown);
  // The message fills columns 2 to 48, and the 32 cells up to column 80 must be blanked.
  EXPECT_EQ(shown.Text(49, 25, 32), std::string(32, ' ')) << "the whole row";
  EXPECT_EQ(shown.Text(15, 12, 37), "Press <ESC> to cancel printing now...");

  EXPECT_FALSE(wait.GiveUp()) << "no key";
  // One GiveUp() call empties the queue of all three keys and returns without waiting for more.
  terminal.Key('x').Key(key::kEnter).Key(key::kF1);
  EXPECT_FALSE(wait.GiveUp()) << "other keys are dropped";
  EXPECT_EQ(terminal.Pending(), 0u);
  terminal.Key(key::kEsc);
  EXPECT_TRUE(wait.GiveUp());

  wait.End();
  EXPECT_TRUE(SameState(screen, before)) << Dump(screen);
  EXPECT_EQ(terminal.Frames().back().Text(1, 25, 21), "the prompt's last row");
}

}  // namespace
}  // namespace bn
