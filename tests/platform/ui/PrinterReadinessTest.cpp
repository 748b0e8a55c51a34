/*
 * Checks EnsurePrinterReady() and PrinterJob against a fake printer port and a scripted terminal.
 * While the printer reports no paper or off line, the function sounds an alarm, shows a message,
 * takes one key and reads the status again; other states let it return. The tests count status
 * reads, tones, frames and leftover keys to follow that loop.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/ScriptedTerminal.h"
#include "platform/ui/Console.h"
#include "platform/ui/PrinterReadiness.h"
#include "tests/platform/ui/WidgetFixture.h"

namespace bn {
namespace {

using testing::RowsAre;
using Status = PrinterStatusCode;

const std::string kPaperOut = "          ** ADD PAPER TO THE PRINTER **  ";
const std::string kOffLine = "           ** PRESS THE ONLINE BUTTON **   ";
const std::string kResume = "           << PRESS ANY KEY TO RESUME >>";

class PrinterReadinessTest : public testing::WidgetTest {
 protected:
  PrinterReadinessTest() {
    term.keepFrames = true;
    // The hot keys must not see the resume key.
    console.SetKeyHook([this](KeyCode&) { ++hookCalls; });
  }
  FakePrinterPort printer;
  int hookCalls = 0;
};

TEST_F(PrinterReadinessTest, WaitsWithAlarmAndMessageUntilReadyClearingFirst) {
  // One entry is used up per status read: two faults give two messages, and the third read finds
  // the printer ready.
  printer.upcoming = {Status::kPaperOut, Status::kOffLine, Status::kReady};
  PaintBackground();
  GetScreen().SetTextAttr(0x0F);
  // Three keys for two messages, so one must remain. F1 resumes like an ordinary key and does not
  // reach the hook.
  term.Keys({key::kF1, 'x', key::kEnter});
  EnsurePrinterReady(console, printer, true);

  EXPECT_EQ(printer.statusReads, 3);
  EXPECT_EQ(term.Pending(), 1u) << "one key per message, F1 taken whole";
  EXPECT_EQ(hookCalls, 0);
  const ScriptedTerminal::ToneRecord alarm{220, 400};
  EXPECT_EQ(term.Tones(), (std::vector<ScriptedTerminal::ToneRecord>{alarm, alarm}));

  // Each message on a cleared text area, one line below its top-left.
  ASSERT_EQ(term.Frames().size(), 2u);
  const Rect area = GetScreen().TextArea();
  const CellGrid& paper = term.Frames()[0];
  const CellGrid& online = term.Frames()[1];
  EXPECT_TRUE(RowsAre(paper, area.x1, area.y1, {"", kPaperOut, kResume, ""}));
  EXPECT_TRUE(RowsAre(online, area.x1, area.y1, {"", kOffLine, kResume, ""}));
  EXPECT_EQ(online.At(area.x1 + 10, area.y1 + 1).attr, 0x0F);
  // The bottom right corner is far from the message, so a blank there shows that the painted
  // background was cleared.
  EXPECT_EQ(online.At(area.x2, area.y2).ch, ' ') << "the whole text area is cleared";
}

TEST_F(PrinterReadinessTest, WithoutClearingWritesAtTheCursorInTheCurrentColour) {
  printer.upcoming = {Status::kOffLine};
  Screen& s = GetScreen();
  s.WriteAt(1, 3, 0x07, "Printing...");
  // The message starts on the line after the cursor, so row 3 keeps its text and colour. It fills
  // rows 4 and 5 and leaves the cursor on row 6.
  s.PlaceCursor(1, 3);
  s.SetTextAttr(0x4F);
  term.Key('a');
  EnsurePrinterReady(console, printer, false);

  EXPECT_TRUE(RowsAre(s, 1, 3, {"Printing...", kOffLine, kResume}));
  EXPECT_EQ(s.At(15, 4).attr, 0x4F);
  EXPECT_EQ(s.At(1, 3).attr, 0x07);
  EXPECT_EQ(s.Cursor().y, 6);
}

TEST_F(PrinterReadinessTest, ReadyBusyAndIoErrorReturnAtOnce) {
  for (const Status status : {Status::kReady, Status::kBusy, Status::kIoError}) {
    printer.status = status;
    // The port is shared by the three passes, so the count starts again for each.
    printer.statusReads = 0;
    const Screen::State before = GetScreen().Save();
    EnsurePrinterReady(console, printer, true);
    EXPECT_EQ(printer.statusReads, 1) << int(status);
    EXPECT_TRUE(testing::SameState(before, GetScreen())) << int(status);
  }
  EXPECT_TRUE(term.Tones().empty());
}

TEST_F(PrinterReadinessTest, APrinterThatIsAlwaysReadyIsNotAsked) {
  printer.alwaysReady = true;
  // A state that would otherwise bring up the message, so the test shows that alwaysReady goes
  // first and the status is not even read.
  printer.status = Status::kPaperOut;
  EnsurePrinterReady(console, printer, true);
  EXPECT_EQ(printer.statusReads, 0);
}

TEST(PrinterJobTest, BracketsOnePrintout) {
  FakePrinterPort printer;
  printer.Write("before");
  {
    // The job opens the printout here and closes it at the end of the block. The two writes inside
    // become one entry, "one job", and the text written before it is not part of it.
    PrinterJob job(printer);
    EXPECT_TRUE(printer.inPrintout);
    printer.Write("one ");
    printer.Write("job");
  }
  EXPECT_FALSE(printer.inPrintout);
  EXPECT_EQ(printer.printouts, std::vector<std::string>{"one job"});
}

}  // namespace
}  // namespace bn
