// The system information box: its lines from the machine's facts, and the
// box itself as the command shows and closes it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLoop.h"
#include "app/MainMenu.h"
#include "app/ShellTestSupport.h"
#include "platform/os/MachineInfo.h"
#include "sysutil/SystemInformation.h"

namespace bn {
namespace {

using testing::Dump;

// What default-constructed facts print with a monochrome monitor: one floppy drive, not zero, and
// an empty ROM date. The box test also compares these lines with the screen row by row, so order
// and blank lines matter.
const std::vector<std::string> kBareMachine = {
    "        EQUIPMENT",
    "  Machine ID: 0",
    "  Parallel Ports: 0",
    "  Serial Ports: 0",
    "  Floppy Drives: 1",
    "  ROM date: ",
    "",
    "         MEMORY",
    "  Base Memory: 0",
    "  Expanded Memory : 0",
    "  Extended Memory : 0",
    "",
    "        OTHERS",
    "  You do not have a game adapter",
    "  You do not have a serial printer",
    "  You do not have math coprocessor",
    "  Your monitor is MONOCHROME",
    "",
};

// The numbers all differ, so two fields printed in each other's place would show. The monitor is
// no part of the facts; callers pass it separately.
MachineFacts FullMachine() {
  MachineFacts f;
  f.machineId = 252;
  f.parallelPorts = 3;
  f.serialPorts = 4;
  f.floppyDrives = 2;
  f.romDate = "01/10/84";
  f.baseMemory = 639;
  f.expandedMemory = 16384;
  f.extendedMemory = 24679672;  // more than 16 bits hold
  f.gameAdapter = true;
  f.serialPrinter = true;
  f.mathCoprocessor = true;
  return f;
}

TEST(SystemInformationLinesTest, AMachineWithNothing) {
  // The second argument picks the monitor line: false gives MONOCHROME, true gives COLOR.
  EXPECT_EQ(SystemInformationLines(MachineFacts{}, false), kBareMachine);
}

TEST(SystemInformationLinesTest, AMachineWithEverything) {
  const std::vector<std::string> expected = {
      "        EQUIPMENT",
      "  Machine ID: 252",
      "  Parallel Ports: 3",
      "  Serial Ports: 4",
      "  Floppy Drives: 2",
      "  ROM date: 01/10/84",
      "",
      "         MEMORY",
      "  Base Memory: 639",
      "  Expanded Memory : 16384",
      "  Extended Memory : 24679672",
      "",
      "        OTHERS",
      "  You have a game adapter",
      "  You have a serial printer",
      "  You have a math coprocessor",
      "  Your monitor is COLOR",
      "",
  };
  EXPECT_EQ(SystemInformationLines(FullMachine(), true), expected);
}

TEST(SystemInformationLinesTest, BaseMemoryIsSignedAndOneFloppyDriveIsShownAsOne) {
  MachineFacts f;
  f.baseMemory = -1;
  f.floppyDrives = 1;
  const std::vector<std::string> lines = SystemInformationLines(f, true);
  // Indexes count from 0 and include headings and blank lines, so 8 is the base memory line and 4
  // the floppy line.
  EXPECT_EQ(lines.at(8), "  Base Memory: -1");
  EXPECT_EQ(lines.at(4), "  Floppy Drives: 1");
  // The lowest value a signed 16-bit number holds.
  f.baseMemory = -32768;
  EXPECT_EQ(SystemInformationLines(f, true).at(8), "  Base Memory: -32768");
}

class SystemInformationBoxTest : public testing::ShellTest {
 protected:
  // The context holds a pointer to the member, so a test can change machine.facts between two
  // commands.
  SystemInformationBoxTest() : testing::ShellTest(false) { context.machineInfo = &machine; }
  FakeMachineInfo machine;
};

// Where the box's first line stands on `grid`, or {0, 0}.
std::pair<int, int> FirstLineAt(const CellGrid& grid) {
  for (int y = 1; y <= grid.Height(); ++y) {
    // The eight blanks belong to the pattern, so the match begins at the line's first column and
    // not at the E. Columns count from 1, hence the + 1 below; {0, 0} can therefore never be a
    // real place.
    const std::size_t at = grid.RowText(y).find("        EQUIPMENT");
    if (at != std::string::npos) return {static_cast<int>(at) + 1, y};
  }
  return {0, 0};
}

TEST_F(SystemInformationBoxTest, TheBoxShowsItsLinesUnderItsTitleAndEachWayOfClosingRestores) {
  for (const KeyCode closing : {KeyCode{'D'}, KeyCode{'d'}, key::kEsc, key::kEnter}) {
    Screen& screen = console.GetScreen();
    // Gives the screen known content, so that the comparison with the saved cells at the end has
    // something to check.
    screen.WriteAt(1, 12, 0x4E, "beneath the box");
    const Screen::State before = screen.Save();
    // The key must be queued before the call, which returns only once the box is closed.
    terminal.Key(closing);
    ShowSystemInformation(context);
    ASSERT_EQ(terminal.Pending(), 0u);

    // The last frame still shows the box after the call, while the console's own screen already
    // holds the restored cells.
    const CellGrid& shown = LastFrame();
    const auto [x, y] = FirstLineAt(shown);
    ASSERT_NE(y, 0) << Dump(shown);
    EXPECT_NE(shown.RowText(y - 1).find(" SYSTEM INFORMATION "), std::string::npos) << Dump(shown);
    for (std::size_t i = 0; i < kBareMachine.size(); ++i) {
      const int row = y + static_cast<int>(i);
      // The longest lines have 34 characters; shorter ones must be blank up to there. "  Machine
      // ID: 0" has 15, so 19 blanks follow. A longer expected line would make the unsigned
      // subtraction wrap.
      EXPECT_EQ(shown.Text(x, row, 34),
                kBareMachine[i] + std::string(34 - kBareMachine[i].size(), ' '))
          << "line " << i + 1 << "\n"
          << Dump(shown);
    }
    EXPECT_TRUE(testing::Shows(shown, " Done ")) << Dump(shown);
    EXPECT_EQ(screen.Save().cells, before.cells) << "the screen under the box is back";
  }
}

TEST_F(SystemInformationBoxTest, OtherKeysLeaveTheBoxOpen) {
  terminal.Keys({'x', key::kF10, 'D'});
  ShowSystemInformation(context);
  EXPECT_EQ(terminal.Pending(), 0u);
  // One frame for each key read: x and F10 leave the box waiting, D closes it.
  EXPECT_EQ(terminal.Frames().size(), 3u);
}

TEST_F(SystemInformationBoxTest, TheFactsAreReadWhenTheCommandStarts) {
  machine.facts = FullMachine();
  terminal.Key(key::kEsc);
  DispatchCommand(context, menu_id::kSystemInfo);
  EXPECT_TRUE(testing::Shows(LastFrame(), "  Machine ID: 252")) << Dump(LastFrame());
  EXPECT_TRUE(testing::Shows(LastFrame(), "  Your monitor is MONOCHROME"));

  // A second run must show the new number, so facts kept from the first would fail here.
  machine.facts.machineId = 7;
  terminal.Key(key::kEsc);
  DispatchCommand(context, menu_id::kSystemInfo);
  EXPECT_TRUE(testing::Shows(LastFrame(), "  Machine ID: 7")) << Dump(LastFrame());
}

TEST_F(SystemInformationBoxTest, WithoutAMachineSourceNothingIsKnown) {
  // Undoes the fixture's setting; the command must then show default facts instead of using the
  // null pointer.
  context.machineInfo = nullptr;
  terminal.Key(key::kEsc);
  ShowSystemInformation(context);
  EXPECT_TRUE(testing::Shows(LastFrame(), "  Machine ID: 0")) << Dump(LastFrame());
}

}  // namespace
}  // namespace bn
