// The view and delete commands run whole on the scripted terminal over an
// OUTFILE in a temporary directory.

#include <sys/stat.h>

#include "listing/DeleteEntries.h"
#include "listing/ViewEntries.h"
#include "platform/backend/ScriptedTerminal.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "platform/os/PrinterPort.h"
#include "store/ReminderFile.h"
#include "store/StoreTestSupport.h"

namespace bn {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// Has the same date key and text as the yearly twin below, so in the delete list the two would
// look alike; only the class letter in column 2 tells them apart.
const std::string kHoliday = " P0704                   Independence Day";
const std::string kYearlyTwin = " Y0704                   Independence Day";
const std::string kDentist = "TO03071993           1405Dentist";
const std::string kOther = " O01011993               Other";
const std::string kDaily = " D                       Walk";
// This line is 95 characters long, past the 90 columns used for a row, so a delete that rewrites
// the file must take the full line and not the cut one.
const std::string kLongWeekly = "TKMonday             0800" + std::string(70, 'w');

// The last line gets its CR LF too. The same helper makes the file and the expected bytes, so a
// rewritten file must also end its lines this way.
std::string Crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// A command runs to its end inside one call, so a test scripts the keys first and afterwards
// checks the last screen and the bytes of the file.
class ListScreensTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    // The base must come first, since dir is read right after it.
    TempDirTest::SetUp();
    context.directory = dir;
  }
  void WriteFile(const std::vector<std::string>& lines) { WriteBytes(outfile, Crlf(lines)); }
  // Tells a file that was replaced from one left alone, even when the bytes are the same.
  ino_t Inode() {
    struct stat info;
    EXPECT_EQ(::stat(outfile.c_str(), &info), 0);
    return info.st_ino;
  }
  const Screen& Shown() const { return term.LastShown(); }

  // Members are built in the order they are declared: console takes term, and context takes
  // console, clock and printer, so each must stand before what uses it.
  ScriptedTerminal term;
  Console console{term};
  FakeClock clock;
  FakePrinterPort printer;
  Context context{console, clock, printer, {}, {}};
};

TEST_F(ListScreensTest, ViewShowsTheSortedRowsOverItsFurniture) {
  WriteFile({kHoliday, kDentist, kOther, kDaily});
  term.Key(key::kF10);
  ViewEntries(context, 'O');
  EXPECT_EQ(term.Pending(), 0u);
  const Screen& s = Shown();
  // The file holds Dentist before Other, but the rows are expected in sorted order, 01/01 before
  // 03/07.
  const std::string other = "01/01/1993" + std::string(9 + 12, ' ') + " > Other";
  const std::string dentist = "03/07/1993" + std::string(9, ' ') + "(2:05 p.m.) > Dentist";
  // Positions give the column first, then the row, both counted from 1. The inside of the window
  // is 78 columns wide: this row has 39 characters, and the 39 columns after them must be blank.
  EXPECT_EQ(s.Text(2, 2, 78), other + std::string(78 - other.size(), ' '));
  EXPECT_EQ(s.Text(2, 3, static_cast<int>(dentist.size())), dentist);
  EXPECT_EQ(s.Text(2, 4, 10), "          ") << "two rows only";
  EXPECT_EQ(s.Text(30, 1, 21), "   ENTRIES FROM FILE ");
  EXPECT_EQ(s.At(1, 20).ch, 192) << "the window ends on row 20";
  EXPECT_EQ(s.At(1, 21), (Cell{176, 15}));
  EXPECT_EQ(s.At(1, 22), (Cell{205, 4}));
  EXPECT_EQ(s.At(80, 22), (Cell{205, 4}));
  EXPECT_EQ(s.Text(5, 23, 36), "Press <F5> to expand/contract window");
  EXPECT_EQ(s.At(5, 23).attr, 3);
  EXPECT_EQ(s.Text(5, 24, 20), "Press <F10> to exit ");
  EXPECT_EQ(s.At(5, 24).attr, 3);
  EXPECT_EQ(s.Text(5, 25, 42), "View format :  Date \\ ( Time ) \\ Reminder ");
  EXPECT_EQ(s.At(5, 25).attr, 15);
  EXPECT_EQ(s.At(1, 25), (Cell{' ', 0}));
  // Sorting touches the shown rows only; the lines in the file keep their order.
  EXPECT_EQ(ReadBytes(outfile), Crlf({kHoliday, kDentist, kOther, kDaily}));
}

TEST_F(ListScreensTest, ViewOfAnEmptyClassAndF5ToTheFullScreen) {
  WriteFile({kHoliday, kDaily});
  // F5 enlarges the window, and Esc leaves the view just as F10 does in the test above.
  term.Keys({key::kF5, key::kEsc});
  ViewEntries(context, 'X');
  EXPECT_EQ(term.Pending(), 0u);
  EXPECT_EQ(Shown().At(80, 25).ch, 217) << "zoomed to the whole screen";
  EXPECT_EQ(Shown().Text(2, 2, 10), "          ");
}

TEST_F(ListScreensTest, DeleteShowsStoredKeysAndItsHints) {
  WriteFile({kHoliday, kDentist, kYearlyTwin});
  term.Key(key::kEsc);
  DeleteEntries(context, 'A');
  const Screen& s = Shown();
  // The delete list shows the key as stored, without slashes and padded to 19 columns. Its rows
  // begin in column 3, one further right than in the view.
  EXPECT_EQ(s.Text(3, 2, 26), "03071993           Dentist");
  EXPECT_EQ(s.Text(3, 3, 35), "0704               Independence Day");
  EXPECT_EQ(s.Text(3, 4, 10), "          ") << "the holiday is not offered";
  EXPECT_EQ(s.At(1, 21).ch, 192) << "the window ends on row 21";
  EXPECT_EQ(s.Text(30, 1, 22), " ENTRIES TO BE DELETED");
  EXPECT_EQ(s.Text(5, 23, 55), "Press <ENTER> or <SPACEBAR> to select/de-select entries");
  EXPECT_EQ(s.At(5, 23).attr, 3);
  EXPECT_EQ(s.Text(5, 24, 36), "Press <F5> to expand/contract window");
  EXPECT_EQ(s.Text(5, 25, 47), "Press <F10> to delete entries that are selected");
  EXPECT_EQ(s.At(5, 25).attr, 14);
}

// Each case: a file, a selection, keys, and the file afterwards.
struct DeleteCase {
  const char* scenario;
  std::vector<std::string> before;
  char selection;
  std::vector<KeyCode> keys;
  // Compared as a whole file, so lines that were not tagged must come through unchanged and in
  // their old order.
  std::vector<std::string> after;
};

void PrintTo(const DeleteCase& c, std::ostream* os) {
  *os << c.scenario;
}

// The fixture above is already a gtest Test, so the parameter is added with WithParamInterface;
// TestWithParam would bring in a second Test base.
class DeleteCaseTest : public ListScreensTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteCaseTest, F10RemovesTheTaggedLinesOnly) {
  const DeleteCase& c = GetParam();
  WriteFile(c.before);
  for (KeyCode k : c.keys) term.Key(k);
  DeleteEntries(context, c.selection);
  EXPECT_EQ(term.Pending(), 0u);
  EXPECT_EQ(ReadBytes(outfile), Crlf(c.after));
}

// The keys act on the sorted list, not on the file order. In the second case the rows are Other,
// Dentist, Dentist: Down goes to the first Dentist, and since Enter tags a row and moves down, two
// Enters tag both. With a single Enter, only the first of the two equal lines leaves the file.
// Alt-T and Alt-U leave the cursor on the first row, so the Enter after them tags Other and
// Dentist stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteCaseTest,
    ::testing::Values(DeleteCase{"a tagged yearly twin of a holiday goes, the holiday stays",
                                 {kHoliday, kYearlyTwin},
                                 'Y',
                                 {key::kEnter, key::kF10},
                                 {kHoliday}},
                      DeleteCase{"two identical lines tagged remove both",
                                 {kDentist, kOther, kDentist},
                                 'O',
                                 {key::kDown, key::kEnter, key::kEnter, key::kF10},
                                 {kOther}},
                      DeleteCase{"one of two identical lines tagged removes one",
                                 {kDentist, kOther, kDentist},
                                 'O',
                                 {key::kDown, key::kEnter, key::kF10},
                                 {kOther, kDentist}},
                      DeleteCase{"lines of other classes keep their place and length",
                                 {kLongWeekly, kDentist, kHoliday, kDaily, kOther},
                                 'O',
                                 {key::kEnter, key::kF10},
                                 {kLongWeekly, kDentist, kHoliday, kDaily}},
                      DeleteCase{"Alt-T and F10 remove the selection and keep the holidays",
                                 {kHoliday, kDentist, kDaily, kYearlyTwin, kLongWeekly},
                                 'A',
                                 {key::Alt('T'), key::kF10},
                                 {kHoliday}},
                      DeleteCase{"Alt-U clears the tags again",
                                 {kDentist, kOther},
                                 'O',
                                 {key::Alt('T'), key::Alt('U'), key::kEnter, key::kF10},
                                 {kDentist}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Backing out, or confirming nothing, must not touch the file at all: not
// even a rewrite of the same lines (which would turn LF ends into CR LF and
// give the file a new inode).
TEST_F(ListScreensTest, EscOrNothingTaggedLeavesTheFileUntouched) {
  // The three lines end in LF, in CR LF and in nothing, and the last is longer than a row, so a
  // rewrite in the usual form would change the bytes.
  const std::string bytes = kDentist + "\n" + kOther + "\r\n" + std::string(120, 'z');
  struct Way {
    const char* scenario;
    std::vector<KeyCode> keys;
    bool closeMarkClick = false;  // after the keys
  };
  // In the last way Enter tags the first row and moves down, Up goes back and the second Enter
  // clears the tag, so F10 finds nothing to delete.
  const Way ways[] = {
      {"tags, then Esc", {key::kEnter, key::kEnter, key::kEsc}},
      {"all tagged, then Esc", {key::Alt('T'), key::kEsc}},
      {"all tagged, then the close mark", {key::Alt('T')}, true},
      {"F10 with nothing tagged", {key::kF10}},
      {"a tag taken back, then F10", {key::kEnter, key::kUp, key::kEnter, key::kF10}},
  };
  for (const Way& way : ways) {
    WriteBytes(outfile, bytes);
    // Taken after WriteBytes in each round, because the comparison must be with the very file that
    // this round's list opens.
    const ino_t inode = Inode();
    for (KeyCode k : way.keys) term.Key(k);
    if (way.closeMarkClick) term.Click(4, 1);
    DeleteEntries(context, 'A');
    // A key left over would be read by the list of the next way and spoil its result.
    EXPECT_EQ(term.Pending(), 0u) << way.scenario;
    EXPECT_EQ(ReadBytes(outfile), bytes) << way.scenario;
    EXPECT_EQ(Inode(), inode) << way.scenario;
  }
}

// The list is read before kOther is in the file, so the delete must work on the file as it stands
// at F10. Writing back the lines read at the start would lose the new one.
TEST_F(ListScreensTest, ALineAppendedWhileTheListIsOpenSurvives) {
  WriteFile({kHoliday, kDentist});
  const ReminderEntry appended = ParseReminderLine(kOther);
  // The hook runs before the list acts on the key. It holds appended by reference, so appended
  // must outlive the call to DeleteEntries.
  console.SetKeyHook([&](KeyCode& code) {
    // Another copy of the program saves an entry just before F10 arrives.
    if (code == key::kF10) AppendReminderEntry(outfile, appended);
  });
  term.Keys({key::kEnter, key::kF10});
  DeleteEntries(context, 'O');
  EXPECT_EQ(ReadBytes(outfile), Crlf({kHoliday, kOther}));
}

TEST_F(ListScreensTest, AFailingRenameEndsTheProgramAndLeavesTheOldFile) {
  WriteFile({kHoliday, kDentist});
  const std::string before = ReadBytes(outfile);
  // The first rename fails with EACCES, so the rewritten file cannot take the place of the old
  // one.
  testing::FailingFileOps ops(testing::FailingFileOps::Op::kRename, 1, EACCES);
  term.Keys({key::kEnter, key::kF10});
  // EXPECT_EXIT runs the call in a child process, so its exit does not end the test, and the
  // checks that follow look at what the child left on disk.
  EXPECT_EXIT(DeleteEntries(context, 'O', ops), ::testing::ExitedWithCode(5),
              "Runtime error 5 at rewriting OUTFILE\\.");
  EXPECT_EQ(ReadBytes(outfile), before);
  EXPECT_EQ(testing::Entries(dir), (std::set<std::string>{"OUTFILE"})) << "no temporary left";
}

TEST_F(ListScreensTest, AMissingFileEndsTheProgramWithFileNotFound) {
  // No key is scripted, since the read fails before a list could wait for one.
  EXPECT_EXIT(ViewEntries(context, 'A'), ::testing::ExitedWithCode(2),
              "Runtime error 2 at reading OUTFILE\\.");
  EXPECT_EXIT(DeleteEntries(context, 'A'), ::testing::ExitedWithCode(2),
              "Runtime error 2 at reading OUTFILE\\.");
}

// Empty lines cost a list far more than their bytes: a file of more lines
// than it may hold is too large however few its bytes.
TEST_F(ListScreensTest, AFileOfTooManyLinesIsTooLargeForTheLists) {
  // kMostLinesHeld empty lines and one more without a line end are one line too many: the unended
  // last line counts as well.
  testing::WriteBytes(outfile, std::string(kMostLinesHeld, '\n') + kDentist);
  EXPECT_EXIT(ViewEntries(context, 'A'), ::testing::ExitedWithCode(100),
              "Runtime error 100 at reading OUTFILE\\.");
  EXPECT_EXIT(DeleteEntries(context, 'A'), ::testing::ExitedWithCode(100),
              "Runtime error 100 at reading OUTFILE\\.");
  // One line fewer is a file like any other.
  testing::WriteBytes(outfile, std::string(kMostLinesHeld - 1, '\n') + kDentist);
  // This time the list does open, so it needs a key to close it.
  term.Key(key::kEsc);
  ViewEntries(context, 'O');
}

}  // namespace
}  // namespace bn
