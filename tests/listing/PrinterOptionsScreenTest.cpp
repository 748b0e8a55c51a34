// The printer options screen on the scripted terminal: the bytes each way
// through the form sends, and the screen it shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/PrinterOptionsScreen.h"
#include "platform/backend/ScriptedTerminal.h"
#include "platform/os/Clock.h"
#include "platform/os/PrinterPort.h"
#include "tests/platform/ui/FormTestSupport.h"

namespace bn {
namespace {

using formtest::Find;

using formtest::KeyPiece;
using formtest::Keys;
// Empties the active number field.
const KeyPiece kEnd = key::kEnd, kBs = key::kBackspace;

// Two bytes without a line end, unlike the codes that follow it in the cases.
const std::string kReset = "\x1b@";

struct OptionsCase {
  const char* scenario;
  // The form starts on the boxes; Tab then leads to the right margin, the left margin and the page
  // length, in that order.
  std::vector<KeyCode> keys;
  std::string sent;
};
void PrintTo(const OptionsCase& c, std::ostream* os) {
  *os << c.scenario;
}

// An untouched field sends nothing, and a changed one goes out as the byte of its value: 66 is
// 'B', 137 is \x89. Codes with a zero byte are built with an explicit length of 5, because a plain
// literal would end at the zero. \x1b is split from the C after it, since the hex escape would
// take C and B as further digits. In the last case 'x' closes the message and Esc leaves the form;
// it must stay at index 7, which a later test reads.
const OptionsCase kCases[] = {
    {"Esc sends the reset only", Keys({key::kEsc}), kReset},
    {"Ok with nothing changed", Keys({key::Alt('O')}), kReset},
    {"F10 with nothing changed", Keys({key::kTab, key::kF10}), kReset},
    {"all boxes and a page length of 66",
     Keys({"cnd", key::kTab, key::kTab, key::kTab, kEnd, kBs, kBs, kBs, "66", key::kF10}),
     kReset + "\x0f\r\n" + std::string("\x1bx\x01\r\n", 5) + "\x1bG\r\n" +
         "\x1b"
         "CB\r\n"},
    {"right margin 137 and left margin 0, by arrow keys and Ok",
     Keys({key::kRight, kEnd, kBs, kBs, "137", key::kRight, kEnd, kBs, "0", key::Alt('O')}),
     kReset + "\x1bQ\x89\r\n" + std::string("\x1bl\0\r\n", 5)},
    {"an emptied field is sent as 0",
     Keys({key::kTab, key::kTab, key::kTab, kEnd, kBs, kBs, key::kShiftTab, key::kF10}),
     kReset + std::string("\x1b"
                          "C\0\r\n",
                          5)},
    {"a box set and cleared again sends nothing for it", Keys({"nN", key::kF10}), kReset},
    {"138 is refused and Esc then sends nothing more",
     Keys({key::kTab, kEnd, kBs, kBs, "138", key::kF10, "x", key::kEsc}), kReset},
};

// The TEST_F tests below share this fixture but have no parameter, so they must not call GetParam.
class PrinterOptionsScreenTest : public ::testing::TestWithParam<OptionsCase> {
 protected:
  ScriptedTerminal term;
  Console console{term};
  FakeClock clock;
  FakePrinterPort printer;
  Context context{console, clock, printer, {}, {}};
};

TEST_P(PrinterOptionsScreenTest, SendsTheResetThenTheChosenCodes) {
  const OptionsCase& c = GetParam();
  for (const KeyCode k : c.keys) term.Key(k);
  term.keepFrames = true;
  PrinterOptionsScreen(context);
  EXPECT_EQ(term.Pending(), 0u);
  // With margins 137 and 0 this is 2 + 5 + 5 = 12 bytes, so the status reads fall at 0, 2 and 12.
  // The reset goes out before the form runs, which is why Esc cannot hold it back.
  EXPECT_EQ(printer.written, c.sent);
  EXPECT_EQ(printer.printouts, std::vector<std::string>{c.sent}) << "one printout per visit";
  // Before the reset, before the form runs and at its end.
  EXPECT_EQ(printer.writtenAtStatus, (std::vector<std::size_t>{0, 2, c.sent.size()}));
}

INSTANTIATE_TEST_SUITE_P(Keys, PrinterOptionsScreenTest, ::testing::ValuesIn(kCases));

TEST_F(PrinterOptionsScreenTest, TheRefusedNumberShowsTheRangeBox) {
  // The message is closed again before the call returns, so it can be found only among the kept
  // frames, not on the last screen.
  term.keepFrames = true;
  for (const KeyCode k : kCases[7].keys) term.Key(k);
  PrinterOptionsScreen(context);
  bool shown = false;
  for (const CellGrid& frame : term.Frames()) {
    if (!Find(frame, " Invalid Input! ")) continue;
    shown = true;
    EXPECT_TRUE(Find(frame, " The number you entered is out of range. "));
    EXPECT_TRUE(Find(frame, " Enter a number in the following range: "));
    EXPECT_TRUE(Find(frame, " 2 to 137"));
    break;
  }
  // Without this check a box that never appeared would pass, since the loop would skip every
  // frame.
  EXPECT_TRUE(shown);
}

TEST_F(PrinterOptionsScreenTest, TheFormStandsOnItsFurniture) {
  term.Key(key::kEsc);
  PrinterOptionsScreen(context);
  const Screen& s = term.LastShown();
  EXPECT_EQ(s.At(5, 5), (Cell{218, 79}));
  EXPECT_EQ(s.At(58, 20), (Cell{217, 79}));
  EXPECT_EQ(s.At(57, 19), (Cell{' ', 79}));
  EXPECT_EQ(s.Text(15, 5, 17), " PRINTER OPTIONS ");
  EXPECT_EQ(s.At(15, 5).attr, 31);
  EXPECT_EQ(s.Text(15, 7, 40), "PRESS <TAB> TO MOVE TO A DIFFERENT FIELD");
  EXPECT_EQ(s.At(15, 7).attr, 71);
  EXPECT_EQ(s.Text(9, 13, 26), "PRESS <SPACEBAR> TO CHOOSE");
  EXPECT_EQ(s.At(9, 13).attr, 71);
  // Searched for, because only its row is fixed here; first is the column and second the row.
  const auto note = Find(s, "( Choosing this option automatically resets the printer )");
  ASSERT_TRUE(note);
  EXPECT_EQ(note->second, 23);
  EXPECT_EQ(s.At(note->first, 23).attr, 15);
  EXPECT_EQ(s.At(1, 1), (Cell{' ', 0}));
  EXPECT_TRUE(Find(s, "OPTIONS"));
  // The labels end in column 50, which leaves one blank before the fields at 52: 39 + 12 and 40 +
  // 11 both come to 51.
  EXPECT_EQ(s.Text(52 - 13, 10, 12), "RIGHT MARGIN");
  EXPECT_EQ(s.Text(52 - 12, 12, 11), "LEFT MARGIN");
  EXPECT_EQ(s.Text(52 - 12, 14, 11), "PAGE LENGTH");
  EXPECT_EQ(s.Text(52, 10, 2), "76");
  EXPECT_EQ(s.Text(52, 12, 1), "4");
  EXPECT_EQ(s.Text(52, 14, 2), "55");
  EXPECT_EQ(s.Text(30, 18, 9), "   Ok    ");
  for (const char* box : {"Compressed", "Near letter quality", "Double print"}) {
    // The boxes may stand in any order within columns 10 to 32 and rows 10 to 12.
    const auto at = Find(s, box);
    ASSERT_TRUE(at) << box;
    EXPECT_TRUE(at->first > 9 && at->first < 33 && at->second >= 10 && at->second <= 12) << box;
  }
}

}  // namespace
}  // namespace bn
