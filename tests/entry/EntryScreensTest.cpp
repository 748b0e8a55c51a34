/*
 * Drives the entry screens from typed keys to the bytes appended to the reminder file. A test
 * queues its whole list of keys in a scripted terminal, runs the screen until a key leaves it, and
 * then looks at the file, the tones and the picture of the screen stored for each key read. The
 * tables cover entries that are saved, entries that are refused and the first look of each screen,
 * and single tests cover the form's keys and a failed write. Since pictures are found by the
 * number of the key, adding or removing a key in a list shifts the ones after it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/backend/ScriptedTerminal.h"
#include "platform/os/Clock.h"
#include "platform/os/PrinterPort.h"
#include "platform/ui/Console.h"
#include "platform/ui/Context.h"
#include "platform/ui/Theme.h"
#include "entry/EntryScreens.h"
#include "store/StoreTestSupport.h"

namespace bn {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// Keys written as a mix of typed texts and single codes.
struct Piece {
  // The three constructors are implicit on purpose of use: a braced list can then mix "Dentist", a
  // std::string and a key code without naming Piece.
  Piece(const char* t) : text(t) {}
  Piece(std::string t) : text(std::move(t)) {}
  Piece(KeyCode c) : code(c) {}
  std::string text;
  // Stays kNone for a piece made from text, which is how Keys tells the two kinds apart.
  KeyCode code = key::kNone;
};
using KeyList = std::vector<KeyCode>;
// Flattens the pieces to one code per key press. Keys({"12", kNext}) gives three codes: '1', '2'
// and Down.
KeyList Keys(std::initializer_list<Piece> pieces) {
  KeyList codes;
  for (const Piece& p : pieces) {
    if (p.code != key::kNone) codes.push_back(p.code);
    // The step through unsigned char keeps 8-bit characters positive. Where char is signed, "\x82"
    // would otherwise become -126 instead of 130 and no longer match a typed character.
    for (const char c : p.text)
      codes.push_back(static_cast<KeyCode>(static_cast<unsigned char>(c)));
  }
  return codes;
}

std::string Spaces(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

constexpr KeyCode kNext = key::kDown;
constexpr KeyCode kSave = key::kF10;
constexpr KeyCode kAnyKey = 'q';  // acknowledges a message
// Compared with the complete list of tones, so a second beep would fail the test as surely as a
// missing one.
const std::vector<ScriptedTerminal::ToneRecord> kErrorBeep = {{220, 300}};

// The saved message differs between screens in small ways that the tests hold fixed. The wide form
// has one more blank before the arrow and belongs to the yearly and monthly cases, and "WAS"
// appears for a daily entry without a time.
const char* const kIsSaved = " ** ENTRY IS SAVED ** -> PRESS <ENTER>";
const char* const kIsSavedWide = " ** ENTRY IS SAVED **  -> PRESS <ENTER>";
const char* const kWasSaved = " ** ENTRY WAS SAVED ** -> PRESS <ENTER>";
const char* const kError = " ** ERROR **, CHECK ENTRIES!";

// The fixture for all tests here: a fake terminal, clock and printer around a real Console, with
// dir and outfile coming from the temporary directory base.
class EntryScreenTest : public testing::TempDirTest {
 protected:
  // The clock stands still at 14:05:00 on March 7, 1993, so the date and time drawn on the screen
  // are known in advance.
  EntryScreenTest()
      : console(terminal),
        clock(LocalDateTime{1993, 3, 7, 14, 5, 0, 0}),
        context{console, clock, printer} {
    // AtKey and AtLastKey look back after the screen has closed, so the frames have to be kept
    // while it runs.
    terminal.keepFrames = true;
  }
  // The base class goes first, because the lines after it use its dir and outfile. The file starts
  // with one record, so each test also works on a file that is not empty.
  void SetUp() override {
    TempDirTest::SetUp();
    context.directory = dir;
    WriteBytes(outfile, kExisting);
  }
  // Runs the screen on `keys`, which must end by leaving it.
  void Run(char letter, const KeyList& keys) {
    // RunEntryScreen returns only when the screen is left, so no key can be added later and the
    // whole list is queued beforehand.
    for (const KeyCode k : keys) terminal.Key(k);
    RunEntryScreen(context, letter);
    // Keys left over mean that the screen closed early, and then the frame numbers used by the
    // test would not mean what it expects.
    EXPECT_EQ(terminal.Pending(), 0u) << "the screen was left before the keys were used";
  }
  // Cuts off as many bytes as kExisting has, without comparing them. If the file had become
  // shorter than that, substr would throw and the test would fail.
  std::string Appended() const { return ReadBytes(outfile).substr(kExisting.size()); }
  // The screen as it was when the n-th key was read (from 0).
  const CellGrid& AtKey(std::size_t n) const { return terminal.Frames().at(n); }
  // The frame of the key that left the screen, normally Esc. At least one key must have been read,
  // since back() needs a frame.
  const CellGrid& AtLastKey() const { return terminal.Frames().back(); }

  const std::string kExisting = " P1225                   Christmas Day\r\n";
  // Members are initialised in this order whatever the constructor's list says. The console is
  // built on the terminal and the context on console, clock and printer, so these must stay above
  // their users.
  ScriptedTerminal terminal;
  Console console;
  FakeClock clock;
  FakePrinterPort printer;
  Context context;
};

// ---------------------------------------------------------------------------
// Whole entries typed per class; the appended line byte for byte.

struct SavedCase {
  const char* scenario;
  char letter;
  KeyList keys;  // up to and including the Save key
  std::string line;
  const char* message;
};
void PrintTo(const SavedCase& c, std::ostream* os) {
  *os << c.scenario;
}

// One character more than the reminder field takes, so the last one must be dropped.
const std::string k66(66, 'w');

// The rows also spread the ways to move and save: Down or Right between fields, and F10, Alt+S or
// Enter on the Save button. In the X-days row one Down after the text reaches that button, as the
// screen has no time fields. Dates are typed as digits only, because the field supplies the
// slashes.
const SavedCase kSavedCases[] = {
    {"one-time Dentist without a time", 'O', Keys({"03071993", kNext, "Dentist", kSave}),
     " O03071993" + Spaces(15) + "Dentist", kIsSaved},
    {"one-time Dentist at 02:05 PM", 'O',
     Keys({"03071993", kNext, "Dentist", kNext, "02", kNext, "05", kNext, "PM", kSave}),
     "TO03071993" + Spaces(11) + "1405Dentist", kIsSaved},
    {"one-time with an empty date", 'O', Keys({kNext, "Dentist", kSave}),
     " O01011980" + Spaces(15) + "Dentist", kIsSaved},
    {"X-days Shop span, saved with the button", 'X',
     Keys({"12011992", kNext, "12241992", kNext, "Shop", kNext, key::kEnter}),
     " X12011992-12241992" + Spaces(6) + "Shop", kIsSaved},
    {"yearly 12/25 at 07:30 AM, moving with Right, saving with Alt+S", 'Y',
     Keys({"12", key::kRight, "25", key::kRight, "Xmas", key::kRight, "07", key::kRight, "30",
           key::kRight, "AM", key::Alt('S')}),
     "TY1225" + Spaces(15) + "0730Xmas", kIsSavedWide},
    {"yearly 02/30 without a time", 'Y', Keys({"02", kNext, "30", kNext, "odd", kSave}),
     " Y0230" + Spaces(19) + "odd", kIsSavedWide},
    {"monthly day 15 at 12:00 PM", 'M',
     Keys({"15", kNext, "Rent", kNext, "12", kNext, "00", kNext, "PM", kSave}),
     "TM15" + Spaces(17) + "1200Rent", kIsSavedWide},
    {"weekly wEDNESDAY at 09:00 AM", 'K',
     Keys({"wEDNESDAY", kNext, "Choir", kNext, "09", kNext, "00", kNext, "AM", kSave}),
     "TKWednesday" + Spaces(10) + "0900Choir", kIsSaved},
    {"weekly friday without a time", 'K', Keys({"friday", kNext, "Fish", kSave}),
     " KFriday" + Spaces(17) + "Fish", kIsSaved},
    {"daily without a time", 'D', Keys({"Walk", kSave}), " D" + Spaces(23) + "Walk", kWasSaved},
    {"daily at 12:30 AM", 'D', Keys({"Pills", kNext, "12", kNext, "30", kNext, "AM", kSave}),
     "TD" + Spaces(19) + "0030Pills", kIsSaved},
    {"a 66th reminder character cannot be typed", 'D', Keys({k66, kSave}),
     " D" + Spaces(23) + std::string(65, 'w'), kWasSaved},
    {"the reminder takes 8-bit characters as typed", 'D', Keys({"caf\x82 \xe1", kSave}),
     " D" + Spaces(23) + "caf\x82 \xe1", kWasSaved},
};

// Uses WithParamInterface, not TestWithParam, because the fixture already derives from
// googletest's Test class and must not inherit it twice. The other tables below do the same.
class SavedEntryTest : public EntryScreenTest, public ::testing::WithParamInterface<SavedCase> {};

TEST_P(SavedEntryTest, TheTypedEntryIsAppendedAndTheScreenStartsAgainEmpty) {
  const SavedCase& c = GetParam();
  // A copy, because the parameter is const and two closing keys are added to it.
  KeyList keys = c.keys;
  keys.push_back(kAnyKey);    // read at the saved message
  keys.push_back(key::kEsc);  // leave the fresh screen
  Run(c.letter, keys);
  EXPECT_EQ(Appended(), c.line + "\r\n");
  EXPECT_TRUE(terminal.Tones().empty());

  // The last two keys are the one that answers the message and Esc, so the message is on the
  // screen at size - 2. For "Walk" and F10 that is 5 + 2 = 7 keys, and the message is in frame 5.
  const CellGrid& message = AtKey(keys.size() - 2);
  // Compares 40 columns and not just the message, so remains of a longer hint on the row would be
  // noticed. The 38 characters of kIsSaved are followed by two blanks.
  EXPECT_EQ(message.Text(10, 24, 40),
            c.message + Spaces(40 - static_cast<int>(std::strlen(c.message))))
      << message.RowText(24);
  EXPECT_EQ(message.At(10, 24).attr, 30);
  const CellGrid& fresh = AtLastKey();
  EXPECT_EQ(fresh.Text(12, 9, 65), Spaces(65)) << "the reminder field is empty again";
  // Frame 0 was taken before the first key had any effect, so it supplies the right hint for each
  // class without another column in the table.
  EXPECT_EQ(fresh.Text(10, 24, 40).substr(0, 5), AtKey(0).Text(10, 24, 5))
      << "the first item's hint is back";
}

INSTANTIATE_TEST_SUITE_P(Classes, SavedEntryTest, ::testing::ValuesIn(kSavedCases));

// ---------------------------------------------------------------------------
// Failed checks: the beep, the error message, nothing written, values kept.

struct FailedCase {
  const char* scenario;
  char letter;
  KeyList keys;  // up to and including the Save key
};
void PrintTo(const FailedCase& c, std::ostream* os) {
  *os << c.scenario;
}

// A case should fail for one reason only. The one-time rows can skip the date because an empty one
// is accepted, as the saved cases show, which leaves the time as the cause. With "pm" the field
// does not take small letters, so hour and minute stand without a marker.
const FailedCase kFailedCases[] = {
    {"one-time, hour without minute", 'O',
     Keys({"03071993", kNext, "Dentist", kNext, "02", kSave})},
    {"one-time, one-digit hour", 'O',
     Keys({kNext, "x", kNext, "9", kNext, "00", kNext, "AM", kSave})},
    {"one-time, hour 00", 'O', Keys({kNext, "x", kNext, "00", kNext, "00", kNext, "AM", kSave})},
    {"one-time, hour 13", 'O', Keys({kNext, "x", kNext, "13", kNext, "00", kNext, "PM", kSave})},
    {"one-time, one-digit minute", 'O',
     Keys({kNext, "x", kNext, "09", kNext, "7", kNext, "AM", kSave})},
    {"one-time, minute 60", 'O', Keys({kNext, "x", kNext, "09", kNext, "60", kNext, "AM", kSave})},
    {"one-time, MA", 'O', Keys({kNext, "x", kNext, "09", kNext, "00", kNext, "MA", kSave})},
    {"one-time, lower-case pm cannot be typed", 'O',
     Keys({kNext, "x", kNext, "09", kNext, "00", kNext, "pm", kSave})},
    {"one-time, minus sign in the hour", 'O',
     Keys({kNext, "x", kNext, "-1", kNext, "00", kNext, "AM", kSave})},
    {"X-days, equal dates", 'X', Keys({"12011992", kNext, "12011992", kNext, "Shop", kSave})},
    {"X-days, ending first", 'X', Keys({"12241992", kNext, "12011992", kNext, "Shop", kSave})},
    {"X-days, empty ending date", 'X', Keys({"12011992", kNext, kNext, "Shop", kSave})},
    {"X-days, both dates empty", 'X', Keys({kNext, kNext, "Shop", kSave})},
    {"yearly, one-digit month", 'Y', Keys({"5", kNext, "25", kSave})},
    {"yearly, month 00", 'Y', Keys({"00", kNext, "25", kSave})},
    {"yearly, month 13", 'Y', Keys({"13", kNext, "25", kSave})},
    {"yearly, day 00", 'Y', Keys({"12", kNext, "00", kSave})},
    {"yearly, day 32", 'Y', Keys({"12", kNext, "32", kSave})},
    {"monthly, one digit", 'M', Keys({"5", kSave})},
    {"monthly, day 00", 'M', Keys({"00", kSave})},
    {"monthly, day 32", 'M', Keys({"32", kSave})},
    {"monthly, a point", 'M', Keys({"1.", kSave})},
    {"weekly Fri", 'K', Keys({"Fri", kSave})},
    {"weekly Fryday", 'K', Keys({"Fryday", kSave})},
    {"weekly empty", 'K', Keys({kSave})},
    {"weekly with a leading space", 'K', Keys({" Monday", kSave})},
    {"daily without a text, with a good time", 'D',
     Keys({kNext, "09", kNext, "00", kNext, "AM", kSave})},
};

class FailedEntryTest : public EntryScreenTest, public ::testing::WithParamInterface<FailedCase> {};

TEST_P(FailedEntryTest, BeepsSaysSoWritesNothingAndRunsTheFormAgain) {
  const FailedCase& c = GetParam();
  KeyList keys = c.keys;
  keys.push_back(kAnyKey);
  keys.push_back(key::kEsc);
  Run(c.letter, keys);
  EXPECT_EQ(Appended(), "");
  // Exactly one beep, and together with the empty file change above it shows that the refusal came
  // before any write.
  EXPECT_EQ(terminal.Tones(), kErrorBeep);
  const CellGrid& message = AtKey(keys.size() - 2);
  EXPECT_EQ(message.Text(10, 24, 28), kError) << message.RowText(24);
  EXPECT_EQ(message.At(10, 24).attr, 30);
  // One key is enough to clear the error from the message row.
  EXPECT_EQ(AtLastKey().RowText(24).find("ERROR"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Checks, FailedEntryTest, ::testing::ValuesIn(kFailedCases));

// The hour alone makes the first save fail. If the form lost its values or went back to the first
// field, the keys that follow would build a different line.
TEST_F(EntryScreenTest, AfterAnErrorTheValuesStayOnTheSameItemAndAfterASaveAllIsEmpty) {
  Run('O', Keys({"03071993", kNext, "Dentist", kNext, "02", kSave, kAnyKey,
                 // still on the hour field: move on and finish the time
                 kNext, "05", kNext, "PM", kSave, kAnyKey, key::kEsc}));
  EXPECT_EQ(Appended(), "TO03071993" + Spaces(11) + "1405Dentist\r\n");
  // Before this key come 8 date digits, Down, 7 letters, Down, 2 hour digits, F10 and the answer
  // to the message: 8 + 1 + 7 + 1 + 2 + 1 + 1 = 21, and frames count from 0.
  const CellGrid& again = AtKey(21);  // the first key after the error message
  EXPECT_EQ(again.Text(8, 7, 10), "03/07/1993");
  EXPECT_EQ(again.Text(12, 9, 7), "Dentist");
  EXPECT_EQ(again.Text(8, 13, 2), "02");
  // The hint belongs to the active field, so this proves that the hour still has the focus.
  EXPECT_EQ(again.Text(10, 24, 22), "Enter in hour  (01-12)");
  const CellGrid& fresh = AtLastKey();
  EXPECT_EQ(fresh.Text(8, 7, 10), "  /  /    ");
  EXPECT_EQ(fresh.Text(12, 9, 7), Spaces(7));
  // Nine columns from 8 to 16: hour, fixed colon, minute, two blanks between the fields, and the
  // marker.
  EXPECT_EQ(fresh.Text(8, 13, 9), "  :  " + Spaces(2) + "  ");
}

// ---------------------------------------------------------------------------
// Keys of the entry form.

TEST_F(EntryScreenTest, TabShiftTabAndEnterStayLeftAndRightMove) {
  std::vector<std::string> hints;
  // The hook runs before the key takes effect, so each hint shows what the keys before it did. The
  // fifth one, seen at Left, is the hour's because Right had moved there. The last one shows that
  // Left went back.
  context.globalKeyHook = [&](KeyCode&) { hints.push_back(console.GetScreen().Text(10, 24, 12)); };
  Run('D', Keys({key::kTab, key::kShiftTab, key::kEnter, key::kRight, key::kLeft, key::kEsc}));
  EXPECT_EQ(hints, (std::vector<std::string>{" Enter in yo", " Enter in yo", " Enter in yo",
                                             " Enter in yo", "Enter in hou", " Enter in yo"}));
}

TEST_F(EntryScreenTest, EscLeavesAtOnceEvenOnAnInvalidDateWhileTheOtherKeysAskTheField) {
  // Month 13 and day 99 make the date invalid. Each kAnyKey closes the box raised by the key
  // before it, so without them the following key would be used up by the box. Alt+L is refused
  // like the others, and only Esc gets out.
  Run('O', Keys({"13991993", kNext, kAnyKey, key::kRight, kAnyKey, kSave, kAnyKey, key::Alt('S'),
                 kAnyKey, key::Alt('L'), kAnyKey, key::kEsc}));
  EXPECT_EQ(Appended(), "");
  // Each of Down, Right, F10, Alt+S and Alt+L met the toolkit's box.
  EXPECT_EQ(terminal.Tones().size(), 10u);
}

TEST_F(EntryScreenTest, TheGlobalKeyHookIsInstalledAgainAndSeesF1AndF4) {
  std::vector<KeyCode> seen;
  // RunEntryScreen has to replace this hook with the one in the context. If it did not, the first
  // key would fail the test.
  console.SetKeyHook([](KeyCode&) { FAIL() << "an old hook was left in place"; });
  context.globalKeyHook = [&seen](KeyCode& code) { seen.push_back(code); };
  Run('M', Keys({key::kF1, "1", key::kF4, "5", key::kEsc}));
  // The hook sees ordinary characters as well as function keys, in the order they were typed.
  EXPECT_EQ(seen, Keys({key::kF1, "1", key::kF4, "5", key::kEsc}));
}

TEST_F(EntryScreenTest, OtherLettersDoNothing) {
  // A screen opened by mistake would use up this Esc, so it must still be waiting at the end.
  terminal.Key(key::kEsc);
  const Screen::State before = console.GetScreen().Save();
  // The small 'o' shows that the letter is matched exactly, and P and A are letters that have no
  // entry screen.
  for (const char letter : {'A', 'P', 'o', 'Z'}) RunEntryScreen(context, letter);
  EXPECT_EQ(terminal.Pending(), 1u);
  EXPECT_TRUE(console.GetScreen().Save().cells == before.cells);
}

// ---------------------------------------------------------------------------
// What each screen shows before any key.

struct PlacedText {
  // Counted from 1, so the corners of the screen are (1, 1) and (80, 25).
  int x, y;
  TextAttribute attribute;  // 0: not checked
  const char* text;
};
struct LayoutCase {
  char letter;
  PlacedText title;
  std::vector<PlacedText> texts;            // labels, fixed texts, the first hint
  // The order matters, since the test expects the first of these to be the active field.
  std::vector<std::pair<int, int>> fields;  // first cell of each field, in order
};
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.letter;
}

constexpr TextAttribute kRed = 71;
// Texts that several screens share at the same place, so a change of the common layout is made
// once here.
const PlacedText kOptional{8, 12, kRed, "OPTIONAL"};
const PlacedText kColon{10, 13, kRed, ":"};
const PlacedText kTimeLabel{3, 13, kRed, "TIME"};
const PlacedText kReminderLabel{3, 9, kRed, "REMINDER"};
const PlacedText kF4Hint{50, 18, 30, "Press <F4> for \"Month Table\" "};
const std::vector<std::pair<int, int>> kTimeFields = {{8, 13}, {11, 13}, {15, 13}};

// The X-days screen has no time row, so it lists three fields and no time labels. The F4 hint is
// expected on the three screens where a date or a month and day is entered.
const LayoutCase kLayouts[] = {
    {'X',
     {25, 1, 30, " X-NUMBER OF DAYS: INPUT SCREEN "},
     {{3, 7, kRed, "DATE"},
      {9, 6, kRed, "STARTING"},
      {20, 7, kRed, "TO"},
      {27, 6, kRed, "ENDING"},
      kReminderLabel,
      kF4Hint,
      {10, 24, 30, " Date format must be in MM/DD/YYYY -(Month/Day/Year)"}},
     {{8, 7}, {25, 7}, {12, 9}}},
    {'O',
     {29, 1, 30, " ONE_TIME: INPUT SCREEN "},
     {{3, 7, kRed, "DATE"},
      kReminderLabel,
      kTimeLabel,
      kOptional,
      kColon,
      kF4Hint,
      {10, 24, 30, " Date format must be in MM/DD/YYYY -(Month/Day/Year)"}},
     {{8, 7}, {12, 9}, {8, 13}, {11, 13}, {15, 13}}},
    {'Y',
     {30, 1, 30, " YEARLY: INPUT SCREEN "},
     {{3, 7, kRed, "MM/DD"},
      {11, 7, kRed, "/"},
      kReminderLabel,
      kTimeLabel,
      kOptional,
      kColon,
      kF4Hint,
      {10, 24, 30, "Enter in month   ( 01-12 )"}},
     {{9, 7}, {12, 7}, {12, 9}, {8, 13}, {11, 13}, {15, 13}}},
    {'M',
     {29, 1, 30, " MONTHLY: INPUT SCREEN "},
     {{7, 7, kRed, "DAY"},
      kReminderLabel,
      kTimeLabel,
      kOptional,
      kColon,
      {10, 24, 30, "Enter in day of month  ( 01-31 )"}},
     {{11, 7}, {12, 9}, {8, 13}, {11, 13}, {15, 13}}},
    {'K',
     {30, 1, 30, " WEEKLY: INPUT SCREEN "},
     {{4, 7, kRed, "DAY OF WEEK"},
      kReminderLabel,
      kTimeLabel,
      kOptional,
      kColon,
      {10, 24, 30, "Enter in day of week.  Ex: Sunday,Friday,..."}},
     {{16, 7}, {12, 9}, {8, 13}, {11, 13}, {15, 13}}},
    {'D',
     {30, 1, 30, " DAILY: INPUT SCREEN "},
     {kReminderLabel, kTimeLabel, kOptional, kColon, {10, 24, 30, " Enter in your reminder"}},
     {{12, 9}, {8, 13}, {11, 13}, {15, 13}}},
};

class EntryLayoutTest : public EntryScreenTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(EntryLayoutTest, TheScreenHasItsFrameCommonPartsTextsAndFields) {
  const LayoutCase& c = GetParam();
  // Esc is the only key, so the last frame is also the first and shows the screen untouched.
  Run(c.letter, Keys({key::kEsc}));
  const CellGrid& s = AtLastKey();
  const auto expectText = [&s](const PlacedText& t) {
    // Reads as many cells as the text has characters, so what follows the text on the row is not
    // checked.
    EXPECT_EQ(s.Text(t.x, t.y, static_cast<int>(std::strlen(t.text))), t.text)
        << "row " << t.y << ": " << s.RowText(t.y);
    // Looks at the colour of the first cell only.
    if (t.attribute != 0) {
      EXPECT_EQ(s.At(t.x, t.y).attr, t.attribute) << t.text;
    }
  };
  expectText(c.title);
  for (const PlacedText& t : c.texts) expectText(t);
  // Frame, field box, message heading and line, today's date and time.
  EXPECT_EQ(s.At(1, 1), (Cell{201, 31}));
  // Two opposite corners are enough to fix the place and size of a box, here the outer frame and
  // below it the field box.
  EXPECT_EQ(s.At(80, 25), (Cell{188, 31}));
  EXPECT_EQ(s.At(40, 20), (Cell{' ', 30}));
  EXPECT_EQ(s.At(2, 5), (Cell{218, 71}));
  EXPECT_EQ(s.At(79, 15), (Cell{217, 71}));
  EXPECT_EQ(s.At(78, 14), (Cell{' ', 71}));
  EXPECT_EQ(s.At(2, 23), (Cell{196, 31}));
  EXPECT_EQ(s.At(79, 23), (Cell{196, 31}));
  expectText({34, 22, 31, "MESSAGE BOX"});
  // Both texts come from the fixture's clock, where 14:05:00 is shown in twelve-hour form with a
  // blank in place of the first hour digit.
  expectText({5, 3, 30, "Sunday March 7, 1993"});
  expectText({65, 3, 30, " 2:05:00 p.m."});
  // The first field is the active one; the others show the toolkit's look.
  for (std::size_t i = 0; i < c.fields.size(); ++i) {
    const auto [x, y] = c.fields[i];
    EXPECT_EQ(s.At(x, y).attr, i == 0 ? kColourTheme.fieldActive : kColourTheme.fieldNormal)
        << "field " << i << " at " << x << "," << y;
  }
  // Neither button is highlighted, because the focus is on the first field.
  expectText({12, 18, kColourTheme.buttonNormal, " Save "});
  expectText({30, 18, kColourTheme.buttonNormal, " Leave "});
}

INSTANTIATE_TEST_SUITE_P(Screens, EntryLayoutTest, ::testing::ValuesIn(kLayouts));

// ---------------------------------------------------------------------------
// A failed append ends the program and keeps what the file held.

TEST_F(EntryScreenTest, AFailedAppendEndsTheProgramWithTheRuntimeError) {
  // Takes away write permission, so that opening or writing the file fails when the entry is
  // saved.
  chmod(outfile.c_str(), 0444);
  // The block runs in a child process, so the program's exit does not end the tests. A user with
  // file capabilities, such as root, could write in spite of the mode, so these are dropped first.
  // If that fails, status 99 differs from the expected 5 and the test fails instead of misleading.
  EXPECT_EXIT(
      {
        if (!testing::DropFileCapabilities()) _exit(99);
        Run('D', Keys({"Walk", kSave, kAnyKey, key::kEsc}));
      },
      ::testing::ExitedWithCode(5), "Runtime error 5 at appending to OUTFILE\\.");
  // Read by the parent process from the disk, after the child has ended.
  EXPECT_EQ(ReadBytes(outfile), kExisting);
}

}  // namespace
}  // namespace bn
