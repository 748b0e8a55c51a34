// The report run on the printer, byte for byte, with its readiness checks,
// and what the screen shows meanwhile.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/os/DevicePrinterPort.h"
#include "report/ReportDialog.h"
#include "report/ReportRun.h"
#include "report/ReportTestSupport.h"

namespace bn {
namespace {

using duetest::Line;
using reporttest::Heading;
using reporttest::RunScreen;
using reporttest::SameCells;

std::string Header(const std::string& period) {
  return "\r\n"
         "               BELLNOTES 3.0\r\n"
         "                  =============================\r\n"
         "                     " +
         period +
         "\r\n"
         "                  =============================\r\n"
         "\r\n";
}

std::string DayHeading(const std::string& longDate) {
  return "\r\n"
         "     -------------------------------\r\n"
         "       " +
         longDate +
         "\r\n"
         "     -------------------------------\r\n";
}

// Each time of the day, no time, and an X-days line whose time columns were
// filled by hand.
const std::vector<std::string> kSunday = {
    Line("T", "O", "01051992", "0000", "midnight"),
    Line("T", "Y", "0105", "1200", "noon"),
    Line(" ", "O", "01051992", "", "untimed"),
    Line("T", "M", "05", "1305", "monthly"),
    Line("T", "K", "Sunday", "0905", "weekly"),
    Line("T", "X", "01041992-01051992", "0800", "span"),
};
const std::string kSundayEntries =
    "AT: 12:00 A.M. > midnight\r\n"
    "AT: 12:00 P.M. > noon\r\n"
    "               > untimed\r\n"
    "AT: 1:05 P.M. > monthly\r\n"
    "AT: 9:05 A.M. > weekly\r\n"
    "               > span\r\n";

// A printer that marks with '|' where it was asked for its status.
class MarkingPrinter final : public PrinterPort {
 public:
  void Write(std::string_view bytes) override { written.append(bytes); }
  PrinterStatusCode Status() override {
    written += '|';
    return PrinterStatusCode::kReady;
  }
  std::string written;
};

class PrinterReportTest : public reporttest::ReportTest {
 protected:
  void Run(const char* start, std::int32_t days) {
    RunReport(context, {start, days, ReportDestination::kPrinter});
    EXPECT_EQ(terminal.Pending(), 0u);
  }
};

TEST_F(PrinterReportTest, OnlyTheDayWithEntriesIsPrinted) {
  WriteOutfile(kSunday);
  for (const bool alwaysReady : {false, true}) {
    printer = FakePrinterPort{};
    printer.alwaysReady = alwaysReady;
    Run("01/05/1992", 2);
    const std::string expected =
        Header("01/05/1992 - 01/06/1992") + DayHeading("Sunday January 5, 1992") + kSundayEntries;
    EXPECT_EQ(printer.written, expected) << "always ready: " << alwaysReady;
    ASSERT_EQ(printer.printouts.size(), 1u);
    EXPECT_EQ(printer.printouts[0], expected) << "one printout";
    EXPECT_FALSE(printer.inPrintout);
  }
  EXPECT_EQ(Beeps(), 2 * 5u) << "a beep for every entry but the X-days one";
}

TEST_F(PrinterReportTest, ReadinessIsCheckedBeforeEveryLineAndAfterHeadingsAndEntries) {
  WriteOutfile({kSunday[0], kSunday[2], kSunday[5]});
  MarkingPrinter marking;
  Context markingContext{console, clock, marking, dir};
  RunReport(markingContext, {"01/05/1992", 2, ReportDestination::kPrinter});
  EXPECT_EQ(marking.written,
            "|\r\n"
            "|               BELLNOTES 3.0\r\n"
            "|                  =============================\r\n"
            "|                     01/05/1992 - 01/06/1992\r\n"
            "|                  =============================\r\n"
            "|\r\n"
            "|\r\n"
            "|     -------------------------------\r\n"
            "|       Sunday January 5, 1992\r\n"
            "|     -------------------------------\r\n"
            "|"                                 // after the heading
            "|AT: 12:00 A.M. > |midnight\r\n|"  // a time: also before the text
            "|               > untimed\r\n|"
            "|               > span\r\n|");
}

TEST_F(PrinterReportTest, ScreenShowsEachDayWithoutWaiting) {
  WriteOutfile(kSunday);
  Run("01/05/1992", 2);
  bool sawNoReminders = false;
  for (const CellGrid& frame : terminal.Frames()) {
    sawNoReminders |= frame.Text(17, 9, 29) == "   No reminders for this day." &&
                      frame.RowText(6).find("Monday January 6, 1992") != std::string::npos;
  }
  EXPECT_TRUE(sawNoReminders) << "the empty day's line was shown";
  // Nothing of an entry reaches the screen; each day's page is cleared.
  EXPECT_TRUE(SameCells(RunScreen("01/05/1992 - 01/06/1992", Heading("Monday January 6, 1992")),
                        console.GetScreen()));
  EXPECT_TRUE(console.GetScreen().Cursor().visible);
}

TEST_F(PrinterReportTest, PaperOutHoldsPrintingUntilAKeyThenItGoesOn) {
  WriteOutfile(kSunday);
  printer.upcoming = {PrinterStatusCode::kReady, PrinterStatusCode::kReady,
                      PrinterStatusCode::kPaperOut};
  terminal.Key('x');
  Run("01/05/1992", 1);
  EXPECT_EQ(printer.written, Header("01/05/1992 - 01/05/1992") +
                                 DayHeading("Sunday January 5, 1992") + kSundayEntries);
  EXPECT_EQ(terminal.Tones().front(), (ScriptedTerminal::ToneRecord{220, 400}));
}

// The day's heading goes to paper before its first entry is handled: a
// wait there comes before that entry's beep, and the frame the wait's
// messages wrote over is drawn again for the entry.
TEST_F(PrinterReportTest, PaperOutAtADayHeadingComesBeforeItsEntryBeepsAndRedrawsTheFrame) {
  WriteOutfile({kSunday[0]});
  const std::deque<PrinterStatusCode> headerReady(6, PrinterStatusCode::kReady);
  printer.upcoming = headerReady;
  printer.upcoming.push_back(PrinterStatusCode::kPaperOut);  // before the heading's first line
  terminal.Key('x');
  Run("01/05/1992", 1);
  EXPECT_EQ(printer.written, Header("01/05/1992 - 01/05/1992") +
                                 DayHeading("Sunday January 5, 1992") +
                                 "AT: 12:00 A.M. > midnight\r\n");
  EXPECT_EQ(terminal.Tones(), (std::vector<ScriptedTerminal::ToneRecord>{{220, 400}, {120, 50}}));
  // The messages stay where they were written inside; the frame is whole.
  const CellGrid expected = RunScreen("01/05/1992 - 01/05/1992", {});
  const CellGrid& shown = console.GetScreen();
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) {
      if (x != 1 && x != 80 && y != 1 && y != 25) continue;
      EXPECT_EQ(shown.At(x, y), expected.At(x, y)) << "frame cell " << x << "," << y;
    }
  }
}

TEST_F(PrinterReportTest, DialogEndingDateAndReversedPeriod) {
  WriteOutfile({Line(" ", "D", "", "", "daily")});
  std::string expected = Header("01/30/1992 - 02/02/1992");
  for (const char* day : {"Thursday January 30, 1992", "Friday January 31, 1992",
                          "Saturday February 1, 1992", "Sunday February 2, 1992"}) {
    expected += DayHeading(day) + "               > daily\r\n";
  }
  expected += Header("02/02/1992 - 01/30/1992");
  // A printer that is always ready prints a line kept from its first day.
  for (const bool alwaysReady : {false, true}) {
    printer = FakePrinterPort{};
    printer.alwaysReady = alwaysReady;
    // 01/30/1992 to 02/02/1992 by the ending date; then 02/02/1992 to
    // 01/30/1992, which reports no day.
    for (const char* dates : {"0130199202021992", "0202199201301992"}) {
      terminal.Type(std::string(dates, 8));
      terminal.Keys({key::kDown, key::kDown});
      terminal.Type(dates + 8);
      terminal.Key(key::Alt('P'));
    }
    terminal.Key(key::kEsc);
    RunReportDialog(context);
    EXPECT_EQ(terminal.Pending(), 0u);
    EXPECT_EQ(printer.written, expected) << "always ready: " << alwaysReady;
    EXPECT_EQ(printer.printouts.size(), 2u);
  }
}

// A printer that takes no byte (a full disk).
void PrintToAFullPrinter(const Context& context) {
  DevicePrinterPort full("/dev/full", "LPT1");
  Context fullContext{context.console, context.clock, full, context.directory};
  RunReport(fullContext, {"01/05/1992", 1, ReportDestination::kPrinter});
}

TEST_F(PrinterReportTest, FailedPrinterWriteEndsTheProgram) {
  WriteOutfile(kSunday);
  EXPECT_EXIT(PrintToAFullPrinter(context), ::testing::ExitedWithCode(101),
              "Runtime error 101 at writing to LPT1\\.");
}

}  // namespace
}  // namespace bn
