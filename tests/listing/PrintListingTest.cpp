// The print commands: the listing's texts as a table over one small file,
// then the whole command on the scripted terminal and a fake printer.

#include <string>
#include <vector>

#include "listing/ListingLines.h"
#include "listing/PrintListing.h"
#include "platform/backend/ScriptedTerminal.h"
#include "platform/os/Clock.h"
#include "platform/os/PrinterPort.h"
#include "store/ReminderFile.h"
#include "store/StoreTestSupport.h"
#include "tests/platform/ui/FormTestSupport.h"

namespace bn {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// These are 13 lines, one of them a holiday, so 'A' counts 12. They stand unsorted on purpose of
// the order checks: a listing in file order would not match.
const std::vector<std::string> kFile = {
    " P1225                   Christmas Day",
    "TO12251992           1930Party",
    " O12251992               Gift",
    "TO01051993           1000Late",
    "TO01051993           0900Early",
    " KMonday                 Gym",
    "TD                   0815Walk",
    " D                       Stretch",
    "TX12011992-12311992  0700Run",
    " Y0704                   Fourth",
    "TM15                 1200Rent",
    " Z99                     Unknown class",
    "",
};

std::string Crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// What the printer gets: the four header lines, then `entries`.
std::string Printed(const std::string& countPrefix, std::size_t count, const std::string& title,
                    const std::string& underline, const std::vector<std::string>& entries) {
  // The count is passed apart from the entries because it can be higher: under 'A' 12 lines are
  // counted but only 10 are printed. The prefix carries the indent and the opening bracket, since
  // the indent differs by selection.
  std::vector<std::string> lines = {countPrefix + std::to_string(count) + " Reminders )", title,
                                    underline, ""};
  lines.insert(lines.end(), entries.begin(), entries.end());
  return Crlf(lines);
}

// Shared by the yearly, monthly, weekly and daily headers. It must stand above kCases, which uses
// it while the program starts: these objects are initialised in the order they are written.
const std::string kShortRule = "      " + std::string(41, '-');

struct ListingCase {
  const char* scenario;
  std::vector<std::string> file;
  char selection;
  std::string printed;
};

void PrintTo(const ListingCase& c, std::ostream* os) {
  *os << c.scenario;
}

// Sorting uses the stored digits, so 0900 comes before 1000, unlike the view list, where the shown
// hour decides. The month still leads, which puts 01/05/1993 before 12/25/1992, and a blank time
// sorts before a digit. Under 'A' the class letter comes first, from D to Y, and a daily time has
// no comma there. Missing columns are filled with blanks: the key 0101199 gives 01/01/199 and a
// blank for the last digit. The first case must stay the one-time listing of kFile, since a later
// test reads kCases[0].
const ListingCase kCases[] = {
    {"one-time: by date, no time before a time, 9:00 before 10:00", kFile, 'O',
     Printed("                 ( ", 4, "***** ONE-TIME ENTRIES - Date and Reminder *****",
             "      " + std::string(42, '-'),
             {"On: 01/05/1993, at 9:00 a.m. > Early", "On: 01/05/1993, at 10:00 a.m. > Late",
              "On: 12/25/1992 > Gift", "On: 12/25/1992, at 7:30 p.m. > Party"})},
    {"X-days with a time", kFile, 'X',
     Printed("                  ( ", 1, "***** X-NUMBER OF DAYS ENTRIES - Date and Reminder *****",
             "      " + std::string(50, '-'),
             {"From 12/01/1992 to 12/31/1992, at 7:00 a.m. > Run"})},
    {"yearly without the holidays", kFile, 'Y',
     Printed("            ( ", 1, "***** YEARLY ENTRIES - Date and Reminder *****", kShortRule,
             {"Yearly on: 07/04 > Fourth"})},
    {"monthly", kFile, 'M',
     Printed("             ( ", 1, "***** MONTHLY ENTRIES - Date and Reminder *****", kShortRule,
             {"Monthly on: 15, at 12:00 p.m. > Rent"})},
    {"weekly keeps the weekday's blanks", kFile, 'K',
     Printed("             ( ", 1, "***** WEEKLY ENTRIES - Date and Reminder *****", kShortRule,
             {"Every Monday    > Gym"})},
    {"daily", kFile, 'D',
     Printed("             ( ", 2, "***** DAILY ENTRIES - Date and Reminder *****", kShortRule,
             {"Everyday > Stretch", "Everyday, at 8:15 a.m. > Walk"})},
    {"all: grouped by class; unknown and empty lines count, print nothing", kFile, 'A',
     Printed("             ( ", 12, "***** ALL ENTRIES - Date and Reminder *****",
             "      " + std::string(31, '-') + "      ",
             {"Everyday > Stretch", "Everyday at 8:15 a.m. > Walk", "Every Monday    > Gym",
              "Monthly on: 15, at 12:00 p.m. > Rent", "On: 01/05/1993, at 9:00 a.m. > Early",
              "On: 01/05/1993, at 10:00 a.m. > Late", "On: 12/25/1992 > Gift",
              "On: 12/25/1992, at 7:30 p.m. > Party",
              "From 12/01/1992 to 12/31/1992, at 7:00 a.m. > Run", "Yearly on: 07/04 > Fourth"})},
    {"an empty selection prints the header only",
     {" P0101                   New Year", " D                       Stretch"},
     'X',
     Printed("                  ( ", 0, "***** X-NUMBER OF DAYS ENTRIES - Date and Reminder *****",
             "      " + std::string(50, '-'), {})},
    {"holidays only: yearly lists none",
     {" P0101                   New Year", " P0704"},
     'Y',
     Printed("            ( ", 0, "***** YEARLY ENTRIES - Date and Reminder *****", kShortRule,
             {})},
    {"text cut at column 90; a short line keeps its columns",
     {" O0101199", " O", " O01011993               " + std::string(70, 't')},
     'O',
     Printed(
         "                 ( ", 3, "***** ONE-TIME ENTRIES - Date and Reminder *****",
         "      " + std::string(42, '-'),
         {"On:   /  /     > ", "On: 01/01/199  > ", "On: 01/01/1993 > " + std::string(65, 't')})},
};

class ListingTest : public ::testing::TestWithParam<ListingCase> {};

// Puts the listing together from its parts without screen or printer, so a wrong line shows up
// apart from the prompt and the status reads of the full command.
TEST_P(ListingTest, HeaderAndEntryLines) {
  const ListingCase& c = GetParam();
  // The views point into c.file, which outlives them.
  std::vector<std::string_view> lines(c.file.begin(), c.file.end());
  const ListRows listing = BuildListingLines(lines, c.selection);
  // The count is taken before lines without a printed form drop out, so the header includes them.
  std::vector<std::string> printed = ListingHeader(c.selection, listing.Count());
  for (const std::string_view line : listing.Views()) {
    // Starts empty for each line, because AppendPrintedLine adds to what is already there.
    std::string out;
    std::size_t textStart = 0;
    // False means that the line has no printed form, as with class Z or an empty line; pushing it
    // anyway would add a line to the listing.
    if (AppendPrintedLine(out, line, c.selection, textStart)) printed.push_back(out);
  }
  EXPECT_EQ(Crlf(printed), c.printed);
}

INSTANTIATE_TEST_SUITE_P(Selections, ListingTest, ::testing::ValuesIn(kCases));

class PrintListingTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    context.directory = dir;
    // Counts the keys that pass through the hook of the console. A key read past it, such as the
    // one that resumes after paper out, leaves the count alone.
    console.SetKeyHook([this](KeyCode&) { ++hookCalls; });
  }

  ScriptedTerminal term;
  Console console{term};
  FakeClock clock;
  FakePrinterPort printer;
  Context context{console, clock, printer, {}, {}};
  int hookCalls = 0;
};

TEST_F(PrintListingTest, ThePromptTakesOnlyEnterOrEscAndEscPrintsNothing) {
  // No OUTFILE: Esc must not even read it.
  term.Keys({'x', key::kF10, key::kMouseClick, key::kEsc, 'y'});
  PrintListing(context, 'A');
  // The first three keys are ignored and Esc ends the prompt, so of the five keys only 'y' is
  // left.
  EXPECT_EQ(term.Pending(), 1u);
  EXPECT_EQ(hookCalls, 4) << "the hot keys stay active at the prompt";
  EXPECT_TRUE(printer.written.empty());
  EXPECT_TRUE(printer.printouts.empty()) << "the printer is not touched";
  EXPECT_EQ(printer.statusReads, 0);

  const Screen& s = term.LastShown();
  EXPECT_EQ(s.Text(15, 5, 32), "Make sure your printer is ready!");
  EXPECT_EQ(s.At(15, 5).attr, 139);
  EXPECT_EQ(s.Text(15, 10, 34), "Press <ENTER> to start printing...");
  EXPECT_EQ(s.At(15, 10).attr, 15);
  EXPECT_EQ(s.Text(15, 12, 37), "Press <ESC> to cancel printing now...");
  EXPECT_EQ(s.At(15, 12).attr, 15);
  EXPECT_EQ(s.At(1, 1), (Cell{' ', 0}));
  EXPECT_EQ(s.At(80, 25), (Cell{' ', 0}));
  EXPECT_EQ(s.TextAttr(), 15);
}

TEST_F(PrintListingTest, EnterPrintsOneJobAndLeavesTheFileAsItWas) {
  WriteBytes(outfile, Crlf(kFile));
  // The first round reads the status 12 times, 4 for the header lines and 2 for each of the 4
  // entries, and the second round not at all; the printed bytes must be the same in both.
  for (const bool alwaysReady : {false, true}) {
    // Assigned in place, so context goes on with the same printer object while the records of the
    // round before are cleared.
    printer = FakePrinterPort();
    printer.alwaysReady = alwaysReady;
    // Each round needs its own Enter, since every call shows the prompt again.
    term.Key(key::kEnter);
    PrintListing(context, 'O');
    EXPECT_EQ(printer.written, kCases[0].printed) << alwaysReady;
    // A single element means that header and entries went out together as one printout.
    EXPECT_EQ(printer.printouts, std::vector<std::string>{kCases[0].printed});
    // Before each header line, before each entry and before its text; a
    // printer that is always ready is not asked.
    EXPECT_EQ(printer.statusReads, alwaysReady ? 0 : 4 + 2 * 4);
  }
  // The sorted order exists in the listing only; the file keeps its own.
  EXPECT_EQ(ReadBytes(outfile), Crlf(kFile));
}

TEST_F(PrintListingTest, PaperOutBeforeATextWaitsAfterItsDateWentOut) {
  WriteBytes(outfile, Crlf({"TO12251992           1930Party"}));
  using S = PrinterStatusCode;
  // Four header lines, the entry, then paper out before its text.
  printer.upcoming = {S::kReady, S::kReady, S::kReady, S::kReady, S::kBusy, S::kPaperOut};
  // Enter starts the job, and 'k' is the key that ends the wait for paper.
  term.Keys({key::kEnter, 'k'});
  PrintListing(context, 'O');
  EXPECT_EQ(term.Pending(), 0u);
  EXPECT_EQ(hookCalls, 1) << "the resume key is read straight, without the hot keys";
  // Counts one reminder but is given no entry lines, because it stands for what has gone out
  // before the entry begins.
  const std::string header =
      Printed("                 ( ", 1, "***** ONE-TIME ENTRIES - Date and Reminder *****",
              "      " + std::string(42, '-'), {});
  const std::string dateAndTime = "On: 12/25/1992, at 7:30 p.m.";
  // Six statuses are scripted, so a seventh read shows that the printer is asked again after the
  // resume key. The size is asserted because index 5 is read next.
  ASSERT_EQ(printer.writtenAtStatus.size(), 7u);
  // Read 5 is the paper-out answer: by then the header and the date with its time have been
  // written, but not the arrow or the text.
  EXPECT_EQ(printer.writtenAtStatus[5], header.size() + dateAndTime.size());
  // After the wait the line goes on where it stopped, without repeating the date.
  EXPECT_EQ(printer.written, header + dateAndTime + " > Party\r\n");
  // One tone in all: the paper-out answer sounds it, while the busy answer before the entry
  // neither sounds nor stops the job.
  EXPECT_EQ(term.Tones(), (std::vector<ScriptedTerminal::ToneRecord>{{220, 400}}));
  EXPECT_TRUE(formtest::Find(term.LastShown(), "** ADD PAPER TO THE PRINTER **"));
}

}  // namespace
}  // namespace bn
