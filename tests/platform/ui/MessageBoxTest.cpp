/*
 * Shows message boxes on a scripted terminal and checks their layout, the input that closes them
 * and the full return of the screen. The fixture fills the screen and saves it in `before`; a test
 * then queues events, calls Show(), which reads them until one closes the box, and looks at the
 * recorded frames. The box leaves one frame per event it waits for, so the frame count together
 * with Pending() tells which event closed it. The drawn box has to be read from a frame, since the
 * screen is already restored when Show() returns.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/backend/ScriptedTerminal.h"
#include "platform/ui/Console.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Theme.h"
#include "tests/common/TurkishLocale.h"
#include "tests/platform/ui/FormTestSupport.h"

namespace bn {
namespace {

using formtest::Dump;
using formtest::Find;
using formtest::SameState;

const Theme& kTheme = kColourTheme;

class MessageBoxTest : public ::testing::Test {
 protected:
  MessageBoxTest() : console(terminal) {
    // A screen with something to lose: a pattern, a text area and a cursor.
    Screen& s = console.GetScreen();
    for (int y = 1; y <= 25; ++y) {
      for (int x = 1; x <= 80; ++x) {
        // Character and colour both change from cell to cell, so a cell left over from the box or
        // restored in the wrong column stands out.
        s.PutChar(x, y, static_cast<std::uint8_t>('a' + (x + y) % 26),
                  static_cast<TextAttribute>(x + y));
      }
    }
    // The saved state is more than cells: text area, cursor place, colour and cursor shape are set
    // to recognisable values, and this must happen before Save().
    s.SetTextArea({5, 5, 40, 10});
    s.GotoXY(3, 2);
    s.SetTextAttr(0x4D);
    s.SetCursorShape(CursorShape::kBlock);
    before = s.Save();
    // Set after the background is painted and before a box runs; Shown() relies on the kept
    // frames.
    terminal.keepFrames = true;
  }
  // The box as the first frame shows it.
  const CellGrid& Shown() const { return terminal.Frames().front(); }

  // Must be declared before console: members are built in this order, and console is constructed
  // from the terminal.
  ScriptedTerminal terminal;
  Console console;
  Screen::State before;
};

TEST_F(MessageBoxTest, TheBoxIsCentredAndSizedToItsLinesTitleAndButton) {
  MessageBox box(console, " SYSTEM INFORMATION ");
  box.AddLine("        EQUIPMENT");
  box.AddLine("  Machine ID: 252");
  box.AddLine("");
  box.AddLine("  Parallel Ports: 1 and a much longer line");
  // The tildes enclose the hot letter and are not drawn: this appears as " Done ", 6 characters
  // wide, with D in the hot colour.
  box.SetButton(" ~D~one ", 'D');
  terminal.Key(key::kEnter);
  box.Show();
  const CellGrid& s = Shown();
  // Longest line 42 characters: 46 columns (18..63); 4 lines: 8 rows (9..16).
  EXPECT_EQ(s.At(18, 9).ch, 201) << Dump(s);
  EXPECT_EQ(s.At(63, 16).ch, 188);
  EXPECT_EQ(s.At(18, 9).attr, kTheme.boxFrame);
  // Centred on the box: (46 - 20) / 2 = 13 columns after 18 gives 31. The button follows the same
  // rule, (46 - 6) / 2 = 20, so it starts at 38.
  EXPECT_EQ(s.Text(31, 9, 20), " SYSTEM INFORMATION ");
  EXPECT_EQ(s.At(31, 9).attr, kTheme.boxTitle);
  EXPECT_EQ(s.Text(20, 10, 17), "        EQUIPMENT");
  EXPECT_EQ(s.Text(19, 12, 44), std::string(44, ' ')) << "an empty line is an empty row";
  EXPECT_EQ(s.Text(20, 13, 42), "  Parallel Ports: 1 and a much longer line");
  EXPECT_EQ(s.At(20, 13).attr, kTheme.boxBody);
  // A blank row separates the four lines, rows 10 to 13, from the button on row 15.
  EXPECT_EQ(s.Text(18, 14, 46), "\xBA" + std::string(44, ' ') + "\xBA");
  EXPECT_EQ(s.Text(38, 15, 6), " Done ");
  EXPECT_EQ(s.At(38, 15).attr, kTheme.buttonActive);
  EXPECT_EQ(s.At(39, 15).attr, kTheme.buttonActiveHot);
  EXPECT_EQ(box.Lines().size(), 4u);
  EXPECT_EQ(box.Lines()[2], "");
}

struct CloseCase {
  const char* scenario;
  std::vector<InputEvent> events;  // the last one closes the box
};
void PrintTo(const CloseCase& c, std::ostream* os) {
  *os << c.scenario;
}

class MessageBoxCloseTest : public MessageBoxTest,
                            public ::testing::WithParamInterface<CloseCase> {};

TEST_P(MessageBoxCloseTest, ClosesOnlyOnItsKeysAndRestoresEverything) {
  MessageBox box(console, " SYSTEM INFORMATION ");
  box.AddLine("  Base Memory: 640");
  box.SetButton(" ~D~one ", 'D');
  for (const InputEvent& e : GetParam().events) {
    // A click needs its position. In the click cases the first one misses the button, at column 30
    // or just past its end at 44, and must leave the box open; the second hits its first or last
    // cell, 38 or 43.
    if (e.code == key::kMouseClick) {
      terminal.Click(e.x, e.y);
    } else {
      terminal.Key(e.code);
    }
  }
  box.Show();
  EXPECT_EQ(terminal.Pending(), 0u);
  // Five events must give five frames; a box closed by the second one would leave two frames and
  // three events pending.
  EXPECT_EQ(terminal.Frames().size(), GetParam().events.size()) << "closed too early";
  EXPECT_TRUE(SameState(console.GetScreen(), before)) << Dump(console.GetScreen());
}

// The box: 24 columns (29..52), 5 rows (11..15); " Done " at 38..43, row 14.
INSTANTIATE_TEST_SUITE_P(
    Keys, MessageBoxCloseTest,
    ::testing::Values(CloseCase{"Enter", {{key::kEnter}}}, CloseCase{"Space", {{key::kSpace}}},
                      CloseCase{"Esc", {{key::kEsc}}}, CloseCase{"the hot letter", {{'D'}}},
                      CloseCase{"the hot letter in lower case", {{'d'}}},
                      CloseCase{"Alt and the hot letter", {{key::Alt('D')}}},
                      CloseCase{"other keys do not close it",
                                {{'o'}, {key::Alt('O')}, {key::kF10}, {key::kTab}, {'d'}}},
                      CloseCase{"a click on the button",
                                {{key::kMouseClick, 30, 14}, {key::kMouseClick, 38, 14}}},
                      CloseCase{"the last cell of the button",
                                {{key::kMouseClick, 44, 14}, {key::kMouseClick, 43, 14}}}));

TEST_F(MessageBoxTest, TheDefaultButtonIsOkWithTheHotLetterO) {
  MessageBox box(console, " Note ");
  box.AddLine(" Something happened. ");
  // The x must be passed over; with both keys read, it was the o that closed the box.
  terminal.Key('x').Key('o');
  box.Show();
  EXPECT_TRUE(Find(Shown(), " Ok ")) << Dump(Shown());
  EXPECT_EQ(terminal.Pending(), 0u);
}

TEST_F(MessageBoxTest, AnAltCodeAsHotKeyWorksWithTheLetterToo) {
  MessageBox box(console, " Note ");
  box.SetButton(" ~C~lose ", key::Alt('C'));
  terminal.Key('c');
  box.Show();
  EXPECT_EQ(terminal.Pending(), 0u);
}

TEST_F(MessageBoxTest, UnderAnotherLocalesCaseRulesTheHotLetterStaysAscii) {
  // Stays in scope to the end of the test, so Show() runs under it. Where the locale is not
  // available the test is skipped, not failed.
  const testing::TurkishLocale turkish;
  if (!turkish.Available()) GTEST_SKIP() << "no Turkish locale sources here";
  MessageBox box(console, " Note ");
  box.SetButton(" ~I~gnore ", 'I');
  // 0xDD is the locale's upper-case i and 0xFD a letter whose upper case is
  // I: neither is the hot letter; the lower-case i is.
  terminal.Key(0xDD).Key(0xFD).Key('i');
  box.Show();
  EXPECT_EQ(terminal.Pending(), 0u);
  EXPECT_EQ(terminal.Frames().size(), 3u) << "closed by a byte that is no ASCII letter";
}

TEST_F(MessageBoxTest, WaitingGoesThroughTheKeyHook) {
  MessageBox box(console, " Note ");
  std::vector<KeyCode> seen;
  console.SetKeyHook([&](KeyCode& code) {
    // Recorded before the change below, so `seen` holds the Esc that the box itself does not get.
    seen.push_back(code);
    EXPECT_FALSE(console.GetScreen().Cursor().visible) << "the cursor is off in the box";
    // The hook gets the code by reference and ahead of the box. With kNone in its place the Esc
    // does not close the box, which waits on until Enter.
    if (code == key::kEsc) code = key::kNone;  // the hook keeps this one
  });
  terminal.Key(key::kF1).Key(key::kEsc).Key(key::kEnter);
  box.Show();
  EXPECT_EQ(seen, (std::vector<KeyCode>{key::kF1, key::kEsc, key::kEnter}));
  EXPECT_TRUE(SameState(console.GetScreen(), before));
}

TEST_F(MessageBoxTest, TheInvalidInputBoxSoundsTheErrorAndClosesOnAnyKey) {
  // F10 leaves an ordinary box open, as the close cases show, but must close this one.
  terminal.Key(key::kF10);
  ShowInvalidInput(console, {" The number you entered is out of range. ",
                             " Enter a number in the following range: ", " 1 to 999"});
  const std::vector<ScriptedTerminal::ToneRecord> errorSound = {{800, 150}, {600, 100}};
  EXPECT_EQ(terminal.Tones(), errorSound);
  const CellGrid& s = Shown();
  // 41-character lines: 45 columns (18..62), 7 rows (10..16).
  EXPECT_EQ(s.At(18, 10).ch, 201) << Dump(s);
  // Uneven space is rounded down on the left: (45 - 16) / 2 = 14 puts the title at 18 + 14 = 32,
  // and (45 - 4) / 2 = 20 puts " Ok " at 38.
  EXPECT_EQ(s.Text(32, 10, 16), " Invalid Input! ");
  EXPECT_EQ(s.Text(20, 11, 41), " The number you entered is out of range. ");
  EXPECT_EQ(s.Text(20, 12, 40), " Enter a number in the following range: ");
  EXPECT_EQ(s.Text(20, 13, 9), " 1 to 999");
  EXPECT_EQ(s.Text(38, 15, 4), " Ok ");
  EXPECT_TRUE(SameState(console.GetScreen(), before));
}

}  // namespace
}  // namespace bn
