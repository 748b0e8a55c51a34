/*
 * Drives InputForm from a scripted terminal: a test adds items, queues keys and clicks, runs the
 * form, then checks its result code, the field texts, the active item and the screen cells. The
 * whole script has to be queued before the run, because the form keeps reading until an action
 * ends it. With keepFrames set, the terminal records the screen at each read, so a frame shows
 * what was visible just before its key took effect. Refused values are recognised by the error box
 * on such a frame and by the recorded tones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/backend/ScriptedTerminal.h"
#include "platform/date/DateServices.h"
#include "platform/ui/Console.h"
#include "platform/ui/InputForm.h"
#include "platform/ui/Theme.h"
#include "tests/common/TurkishLocale.h"
#include "tests/platform/ui/FormTestSupport.h"

namespace bn {
namespace {

using formtest::Dump;
using formtest::Find;

// Painted under the form before each test, so that a cell still carrying this attribute shows that
// the form kept the colours beneath it.
constexpr TextAttribute kBackground = 0x1E;
// The form is built without naming a theme, so the colour checks hold as long as its colours are
// those of this one.
const Theme& kTheme = kColourTheme;

using formtest::Keys;

// Each line is searched for separately on a frame, leading space included; the first, at 34
// characters, is the longest and sets the width of the box.
const std::vector<std::string> kInvalidDateLines = {" The date you entered is invalid. ",
                                                    " Enter a date in the format:", " MM/DD/YYYY"};

class InputFormTest : public ::testing::Test {
 protected:
  InputFormTest() : console(terminal), form(console) {
    console.GetScreen().FillArea(1, 1, 80, 25, kBackground, ' ');
  }

  // Appends the keys to the script and runs the form once. Keys left over would be read by the
  // next run of the same form, so they count as a failure here. Too short a script shows up
  // differently: reading past its end throws ScriptExhausted.
  int Run(const std::vector<KeyCode>& keys) {
    for (const KeyCode k : keys) terminal.Key(k);
    const int result = form.Run();
    EXPECT_EQ(terminal.Pending(), 0u) << "the form ended before its keys were used";
    return result;
  }
  const Screen& GetScreen() { return console.GetScreen(); }
  // The first recorded frame that shows the " Invalid Input! " box.
  const CellGrid* BoxFrame() const {
    // The result points into the terminal's own record of frames, so use it before running the
    // form again. A test has to set keepFrames before its run to have frames to search.
    for (const CellGrid& frame : terminal.Frames()) {
      if (Find(frame, " Invalid Input! ")) return &frame;
    }
    return nullptr;
  }
  void ExpectBoxWithLines(const std::vector<std::string>& lines) {
    const CellGrid* frame = BoxFrame();
    // A failed ASSERT returns from this helper alone; the calling test carries on with its next
    // statement.
    ASSERT_NE(frame, nullptr) << "no Invalid Input box was shown";
    for (const std::string& line : lines) {
      EXPECT_TRUE(Find(*frame, line)) << "missing \"" << line << "\"\n" << Dump(*frame);
    }
    // One error sound is two tones. Comparing the whole record means that exactly one box was
    // shown, and that no other tone was played during the test.
    const std::vector<ScriptedTerminal::ToneRecord> errorSound = {{800, 150}, {600, 100}};
    EXPECT_EQ(terminal.Tones(), errorSound);
  }

  // The order of these three matters: the console is built on the terminal and the form on the
  // console, so each has to exist before the next and is destroyed after it.
  ScriptedTerminal terminal;
  Console console;
  InputForm form;
};

// ---------------------------------------------------------------------------
// Typing into each kind of field.

enum class Kind { kText, kNumber, kPicture, kDate };

// Which columns count depends on the kind: text uses width and maxLength, number uses width alone,
// picture uses picture and allowed, and date uses none of them. Columns that a kind does not read
// have no effect on its case.
struct TypingCase {
  const char* scenario;
  Kind kind;
  int width;  // text and number fields
  std::size_t maxLength;
  std::string picture;
  std::string allowed;
  std::vector<KeyCode> keys;
  std::string text;   // Text() afterwards
  std::string shown;  // the field's cells afterwards
};

// GoogleTest finds this overload by argument type and prints the scenario in place of the raw
// bytes of the struct.
void PrintTo(const TypingCase& c, std::ostream* os) {
  *os << c.scenario;
}

// Fills a 65-character field exactly, so that the y typed after it is the 66th. It has to stay
// above the table, whose initialiser reads it.
const std::string k65(65, 'x');

// The editing case runs: abcd, two Lefts and X give abXcd; Home and < give <abXcd; End and >
// append, Backspace takes the > away, and Left with Del removes the d, leaving <abXc. The
// scrolling case shows "efgh " because the cursor needs the cell after the last letter. In the
// date case with Home and Del, the first digit becomes a space, two Rights step over the second
// digit and the separator to the day, and 3 turns 25 into 35; typing does not check the date.
const TypingCase kTypingCases[] = {
    {"text as typed", Kind::kText, 10, 10, "", "", Keys({"Dentist"}), "Dentist", "Dentist   "},
    {"text editing keys: insert, Home, End, Backspace, Del, Left", Kind::kText, 10, 10, "", "",
     Keys({"abcd", key::kLeft, key::kLeft, "X", key::kHome, "<", key::kEnd, ">", key::kBackspace,
           key::kLeft, key::kDel}),
     "<abXc", "<abXc     "},
    {"a 66th character cannot be typed", Kind::kText, 65, 65, "", "", Keys({k65.c_str(), "y"}), k65,
     k65},
    {"control codes are dropped, 255 is taken", Kind::kText, 5, 5, "", "",
     Keys({"a", KeyCode{1}, KeyCode{31}, "b", KeyCode{255}}), "ab\xff", "ab\xff  "},
    {"a longer text scrolls to keep the cursor in view", Kind::kText, 5, 10, "", "",
     Keys({"abcdefgh"}), "abcdefgh", "efgh "},
    {"and scrolls back on Home", Kind::kText, 5, 10, "", "", Keys({"abcdefgh", key::kHome}),
     "abcdefgh", "abcde"},
    {"number: digits only, at most width", Kind::kNumber, 3, 3, "", "", Keys({"12a34"}), "123",
     "123"},
    {"number: a minus only in front", Kind::kNumber, 3, 3, "", "",
     Keys({"4-", key::kHome, "-", "-"}), "-4", "-4 "},
    {"picture #: digits, minus and point", Kind::kPicture, 0, 0, "###", "", Keys({"1a-."}), "1-.",
     "1-."},
    {"picture: Text() is what was typed, unpadded", Kind::kPicture, 0, 0, "##", "", Keys({"7"}),
     "7", "7 "},
    {"picture with allowed letters refuses lower case", Kind::kPicture, 0, 0, "**", "AMP",
     Keys({"amXP"}), "P", "P "},
    {"picture with allowed letters, full", Kind::kPicture, 0, 0, "**", "AMP", Keys({"PMA"}), "PM",
     "PM"},
    {"date typed digit by digit over fixed separators", Kind::kDate, 0, 0, "", "",
     Keys({"03071993"}), "03/07/1993", "03/07/1993"},
    {"date takes digits only", Kind::kDate, 0, 0, "", "", Keys({"0x3/07"}), "03/07/    ",
     "03/07/    "},
    {"date Backspace after the last place", Kind::kDate, 0, 0, "", "",
     Keys({"03071993", key::kBackspace, key::kBackspace, "88"}), "03/07/1988", "03/07/1988"},
    {"date Home, Del and Right", Kind::kDate, 0, 0, "", "",
     Keys({"12251993", key::kHome, key::kDel, key::kRight, key::kRight, "3"}), " 2/35/1993",
     " 2/35/1993"},
    {"date End goes after the last digit", Kind::kDate, 0, 0, "", "",
     Keys({"1225", key::kHome, key::kEnd, "19"}), "12/25/19  ", "12/25/19  "},
    {"empty date shows its separators", Kind::kDate, 0, 0, "", "", Keys({}), "", "  /  /    "},
};

class FieldTypingTest : public InputFormTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(FieldTypingTest, TypedKeysGiveTheTextAndTheCells) {
  const TypingCase& c = GetParam();
  const FieldPlace place{12, 5, "LABEL", "a hint"};
  // The field classes differ, so each branch stores a getter for its own field. The lambda refers
  // to the field held by the form, not to a local copy, and so stays usable after the switch.
  std::function<std::string()> text;
  int cells = c.width;
  switch (c.kind) {
    case Kind::kText: {
      auto& f = form.AddTextField(place, c.width, c.maxLength);
      text = [&f] { return f.Text(); };
      break;
    }
    case Kind::kNumber: {
      auto& f = form.AddNumberField(place, c.width, -999, 999);
      text = [&f] { return f.Text(); };
      break;
    }
    case Kind::kPicture: {
      auto& f = form.AddPictureField(place, c.picture, c.allowed);
      text = [&f] { return f.Text(); };
      // A picture field takes no width argument: it has one cell for each character of its
      // picture.
      cells = static_cast<int>(c.picture.size());
      break;
    }
    case Kind::kDate: {
      auto& f = form.AddDateField(place);
      text = [&f] { return f.Text(); };
      // MM/DD/YYYY takes eight digits and two separators.
      cells = 10;
      break;
    }
  }
  std::vector<KeyCode> keys = c.keys;
  keys.push_back(key::kEsc);  // leaves without asking the field
  EXPECT_EQ(Run(keys), kFormEscape);
  EXPECT_EQ(text(), c.text);
  EXPECT_EQ(GetScreen().Text(12, 5, cells), c.shown) << Dump(GetScreen());
  EXPECT_EQ(GetScreen().At(12, 5).attr, kTheme.fieldActive);
  // The field starts at column 12 and column 11 stays free, so the five letters of the label fill
  // columns 6 to 10.
  EXPECT_EQ(GetScreen().Text(6, 5, 5), "LABEL") << "the label ends one column before the field";
  EXPECT_EQ(GetScreen().At(6, 5).attr, kBackground) << "labels keep the colours under them";
  EXPECT_EQ(GetScreen().Text(10, 24, 6), "a hint");
}

INSTANTIATE_TEST_SUITE_P(Fields, FieldTypingTest, ::testing::ValuesIn(kTypingCases));

// Values can be read before the form has run. An empty date keeps an empty text although its value
// is that of 01/01/1980, and a blank number has the value 0.
TEST_F(InputFormTest, FieldsReadTheirValuesAndAnEmptyDateReadsAs1980) {
  auto& date = form.AddDateField({20, 5, "", ""});
  auto& empty = form.AddDateField({20, 6, "", ""});
  auto& number = form.AddNumberField({20, 7, "", ""}, 3, 0, 137, "76");
  auto& blank = form.AddNumberField({20, 8, "", ""}, 3, 0, 137);
  date.SetText("03/07/1993");
  EXPECT_EQ(date.Value(), DateToJulian(3, 7, 1993));
  EXPECT_EQ(empty.Text(), "");
  EXPECT_EQ(empty.Value(), DateTextToJulian("01/01/1980"));
  EXPECT_EQ(number.Text(), "76");
  EXPECT_EQ(number.Value(), 76);
  EXPECT_EQ(blank.Value(), 0);
  EXPECT_EQ(Run(Keys({key::kF10})), kFormFinish);
  EXPECT_EQ(GetScreen().Text(20, 5, 10), "03/07/1993");
  // The first date is the active item, so the second one is drawn in the normal colour.
  EXPECT_EQ(GetScreen().At(20, 6).attr, kTheme.fieldNormal);
  EXPECT_EQ(GetScreen().Text(20, 7, 3), "76 ");
}

// ---------------------------------------------------------------------------
// Leaving a field: every action but escape asks it to accept its value.

struct RefusedDate {
  const char* scenario;
  const char* typed;
  const char* text;  // the field's text, kept
};
void PrintTo(const RefusedDate& c, std::ostream* os) {
  *os << c.scenario;
}
class InvalidDateTest : public InputFormTest, public ::testing::WithParamInterface<RefusedDate> {};

TEST_P(InvalidDateTest, TheFieldShowsTheBoxAndStaysActiveUntilEscape) {
  auto& date = form.AddDateField({20, 5, "DATE", "date hint"});
  // Gives Tab somewhere to go; without a second item, an active index of 0 would not prove that
  // the date was refused.
  form.AddTextField({20, 7, "", ""}, 10, 10);
  terminal.keepFrames = true;
  const std::string typed = GetParam().typed;
  // typed, Tab (refused: the box), 'x' (closes the box), Esc (leaves at once).
  std::vector<KeyCode> keys = Keys({typed.c_str(), key::kTab, "x", key::kEsc});
  EXPECT_EQ(Run(keys), kFormEscape);
  EXPECT_EQ(form.ActiveIndex(), 0u);
  ExpectBoxWithLines(kInvalidDateLines);
  const auto& frames = terminal.Frames();
  // One frame is recorded for each key read. For "13011993", frames 0 to 7 belong to the digits,
  // frame 8 to Tab with the date complete, frame 9 to the x with the box open, and frame 10 to Esc
  // with the box gone. Frames 8 and 10 must therefore be equal, cursor cell contents included.
  ASSERT_EQ(frames.size(), keys.size());
  const std::size_t beforeBox = typed.size();
  EXPECT_EQ(frames[beforeBox + 2], frames[beforeBox]) << "the box restores the screen\n"
                                                      << Dump(frames[beforeBox + 2]);
  EXPECT_EQ(date.Text(), GetParam().text) << "the key that closed the box is not typed";
}

INSTANTIATE_TEST_SUITE_P(Dates, InvalidDateTest,
                         ::testing::Values(RefusedDate{"month 13", "13011993", "13/01/1993"},
                                           RefusedDate{"30 February", "02301993", "02/30/1993"},
                                           RefusedDate{"partly typed", "0307", "03/07/    "},
                                           RefusedDate{"day 00", "03001993", "03/00/1993"}));

TEST_F(InputFormTest, TheInvalidDateBoxIsTheToolkitsCentredBox) {
  form.AddDateField({20, 5, "", ""});
  terminal.keepFrames = true;
  // A single digit is enough to be refused: only a date with nothing typed passes as empty.
  Run(Keys({"1", key::kTab, key::kEnter, key::kEsc}));
  const CellGrid* frame = BoxFrame();
  ASSERT_NE(frame, nullptr);
  // 34-character longest line: a 38-column box, 7 rows, centred.
  EXPECT_EQ(frame->At(22, 10).ch, 201) << Dump(*frame);
  // The box leaves 80 - 38 = 42 columns and 25 - 7 = 18 rows, so 21 columns and 9 rows precede it:
  // it spans columns 22 to 59 and rows 10 to 16.
  EXPECT_EQ(frame->At(59, 16).ch, 188);
  // The 16-character title leaves 22 of the 38 columns, 11 before it, so it starts at 22 + 11 =
  // 33. The text lines start two columns inside the frame's left edge.
  EXPECT_EQ(frame->Text(33, 10, 16), " Invalid Input! ");
  EXPECT_EQ(frame->Text(24, 11, 34), " The date you entered is invalid. ");
  EXPECT_EQ(frame->Text(24, 12, 28), " Enter a date in the format:");
  EXPECT_EQ(frame->Text(24, 13, 11), " MM/DD/YYYY");
}

TEST_F(InputFormTest, AValidOrEmptyDatePasses) {
  auto& first = form.AddDateField({20, 5, "", ""});
  auto& second = form.AddDateField({20, 6, "", ""});
  form.AddTextField({20, 7, "", ""}, 10, 10);
  // The first Tab passes because 1992 is a leap year, the second because nothing was typed; F10
  // then finishes from the text field, item 2.
  EXPECT_EQ(Run(Keys({"02291992", key::kTab, key::kTab, key::kF10})), kFormFinish);
  EXPECT_EQ(form.ActiveIndex(), 2u);
  EXPECT_TRUE(terminal.Tones().empty());
  EXPECT_EQ(first.Value(), DateToJulian(2, 29, 1992));
  EXPECT_EQ(second.Value(), DateTextToJulian("01/01/1980"));
}

TEST_F(InputFormTest, ADateRangeRefusesEarlierAndLaterDates) {
  auto& date = form.AddDateField({20, 5, "", ""});
  date.SetRange(DateToJulian(1, 1, 1980), DateToJulian(12, 31, 2099));
  terminal.keepFrames = true;
  // 01/01/1979 is a real date, so it fails on the lower bound alone, and the box names that bound
  // instead of the expected format.
  Run(Keys({"01011979", key::kF10, "x", key::kEsc}));
  ExpectBoxWithLines({" The date you entered is too early. ",
                      " The earliest acceptable date is: ", " 01/01/1980"});
}

// Each action with an invalid date in the active field; the box is shown
// (two error tones) and the form goes on until Esc.
struct AskingAction {
  const char* scenario;
  InputEvent event;
};
void PrintTo(const AskingAction& c, std::ostream* os) {
  *os << c.scenario;
}
class AcceptBeforeActionTest : public InputFormTest,
                               public ::testing::WithParamInterface<AskingAction> {};

// Types 1399, which reads as month 13, then performs one action and expects the form to stay on
// the date. The item index is telling for Up as well, since an accepted Up would wrap from item 0
// to the last item.
TEST_P(AcceptBeforeActionTest, NothingHappensWhileTheFieldRefuses) {
  form.SetControlKeys({{key::kF10, FormAction::kFinish},
                       {key::kDown, FormAction::kNextItem},
                       {key::kUp, FormAction::kPreviousItem},
                       {key::kEsc, FormAction::kEscape}});
  form.AddHotKey(key::kRight, FormAction::kNextItem);
  auto& date = form.AddDateField({20, 5, "", ""});
  form.AddTextField({20, 7, "", ""}, 10, 10);
  form.AddButton(12, 18, " ~S~ave ", kFormFinish, key::Alt('S'));
  const InputEvent& event = GetParam().event;
  terminal.Type("1399");
  // A click needs its position as well as its code, so it is queued separately from plain keys.
  if (event.code == key::kMouseClick) {
    terminal.Click(event.x, event.y);
  } else {
    terminal.Key(event.code);
  }
  terminal.Key(key::kSpace).Key(key::kEsc);  // Space closes the box
  // Esc ends the form even though the date is still invalid, because escape does not ask the
  // field. The two tones checked below amount to one box.
  EXPECT_EQ(form.Run(), kFormEscape);
  EXPECT_EQ(form.ActiveIndex(), 0u);
  EXPECT_EQ(terminal.Tones().size(), 2u);
  EXPECT_EQ(date.Text(), "13/99/    ");
}

INSTANTIATE_TEST_SUITE_P(
    Actions, AcceptBeforeActionTest,
    ::testing::Values(AskingAction{"form key Down", {key::kDown}},
                      AskingAction{"form key Up", {key::kUp}},
                      AskingAction{"form key F10", {key::kF10}},
                      AskingAction{"hot key Right", {key::kRight}},
                      AskingAction{"button Alt key", {key::Alt('S')}},
                      AskingAction{"click on a button", {key::kMouseClick, 13, 18}},
                      AskingAction{"click on a field", {key::kMouseClick, 21, 7}}));

TEST_F(InputFormTest, AClickOnAnotherItemAsksTheActiveOneFirst) {
  form.AddDateField({20, 5, "", ""});
  form.AddTextField({20, 7, "", ""}, 10, 10);
  form.AddButton(12, 18, " ~S~ave ", 9, key::Alt('S'));
  // The first click meets the date 13/99 and is refused, and Space closes the box; the click on
  // the button is refused too, and Enter closes that box.
  terminal.Type("1399").Click(21, 7).Key(key::kSpace).Click(13, 18).Key(key::kEnter);
  // Four Backspaces remove 1399. The date is then empty and acceptable, so the next click reaches
  // the text field and the last one presses the button, which also becomes the active item.
  terminal.Key(key::kBackspace).Key(key::kBackspace).Key(key::kBackspace).Key(key::kBackspace);
  terminal.Click(21, 7).Type("ab").Click(13, 18);
  EXPECT_EQ(form.Run(), 9);
  EXPECT_EQ(terminal.Tones().size(), 4u) << "both clicks on an invalid date were refused";
  EXPECT_EQ(form.ActiveIndex(), 2u);
}

// ---------------------------------------------------------------------------
// Control keys, hot keys and buttons.

class EntryLikeFormTest : public InputFormTest {
 protected:
  // The entry screens' bindings: F10, Down, Up, Esc; Left and Right as hot keys.
  EntryLikeFormTest()
      : date(form.AddDateField({8, 7, "DATE", "date hint"})),
        text(form.AddTextField({12, 9, "REMINDER", "text hint"}, 65, 65)) {
    // The date is item 0 and the text item 1; the buttons follow as 2 for Save and 3 for Leave.
    // The indices in the tests below rely on this order.
    form.AddButton(12, 18, " ~S~ave ", kFormFinish, key::Alt('S'), "save hint");
    form.AddButton(30, 18, " ~L~eave ", kFormEscape, key::Alt('L'), "leave hint");
    // This replaces the whole default set, so Tab and Shift-Tab no longer move between items.
    form.SetControlKeys({{key::kF10, FormAction::kFinish},
                         {key::kDown, FormAction::kNextItem},
                         {key::kUp, FormAction::kPreviousItem},
                         {key::kEsc, FormAction::kEscape}});
    // Hot keys act before the active field sees the key, so Left and Right do not move the cursor
    // within the text here.
    form.AddHotKey(key::kLeft, FormAction::kPreviousItem);
    form.AddHotKey(key::kRight, FormAction::kNextItem);
    // The hook sees every key first: note which item was active.
    console.SetKeyHook([this](KeyCode&) { activeAtKey.push_back(form.ActiveIndex()); });
  }
  // Members are initialised in the order declared here, and each initialiser adds its field to the
  // form. Swapping these two would swap items 0 and 1.
  DateField& date;
  TextField& text;
  // Filled before a key takes effect, so each entry is the item the key was pressed on, not the
  // one it led to. It keeps growing over several runs.
  std::vector<std::size_t> activeAtKey;
};

TEST_F(EntryLikeFormTest, ReplacedControlKeysLeaveTabShiftTabAndEnterWithoutEffect) {
  EXPECT_EQ(Run(Keys({key::kTab, key::kShiftTab, key::kEnter, key::kF10})), kFormFinish);
  EXPECT_EQ(activeAtKey, (std::vector<std::size_t>{0, 0, 0, 0}));
  EXPECT_EQ(form.ActiveIndex(), 0u);
}

TEST_F(EntryLikeFormTest, ArrowsMoveBetweenItemsAndWrapAround) {
  EXPECT_EQ(Run(Keys({key::kDown, "ab", key::kRight, key::kLeft, key::kUp, key::kUp, key::kDown,
                      key::kEsc})),
            kFormEscape);
  // By key: Down on 0, a, b and Right on 1, Left on 2, Up on 1, Up on 0, Down on 3, Esc on 0. The
  // second Up wraps from the first item to the last, and the Down after it wraps back.
  EXPECT_EQ(activeAtKey, (std::vector<std::size_t>{0, 1, 1, 1, 2, 1, 0, 3, 0}));
  EXPECT_EQ(text.Text(), "ab") << "Left and Right are the form's here, not the field's";
}

TEST_F(EntryLikeFormTest, ButtonKeysActFromAnyItemAndTheItemStaysForTheNextRun) {
  EXPECT_EQ(Run(Keys({key::kDown, "x", key::Alt('L')})), kFormEscape);
  EXPECT_EQ(form.ActiveIndex(), 1u);
  // The run starts on the text field again, but with the cursor at its beginning, so y goes in
  // front of the x.
  EXPECT_EQ(Run(Keys({"y", key::Alt('S')})), kFormFinish);
  EXPECT_EQ(text.Text(), "yx") << "the values are kept between runs";
}

TEST_F(EntryLikeFormTest, EnterOrSpaceOnAButtonPressesIt) {
  // Up from the date wraps to Leave, item 3. The second run starts there, so its Up reaches Save,
  // item 2.
  EXPECT_EQ(Run(Keys({key::kUp, key::kEnter})), kFormEscape);
  EXPECT_EQ(Run(Keys({key::kUp, key::kSpace})), kFormFinish);
}

TEST_F(EntryLikeFormTest, ButtonsShowTheirHotLetterAndActiveLook) {
  terminal.keepFrames = true;
  Run(Keys({key::kUp, key::kEsc}));
  // Frame 0 was recorded before Up, with the date active; frame 1 was recorded before Esc, with
  // Leave active.
  const CellGrid& normal = terminal.Frames()[0];
  const CellGrid& active = terminal.Frames()[1];
  EXPECT_EQ(normal.Text(30, 18, 7), " Leave ");
  EXPECT_EQ(normal.At(30, 18).attr, kTheme.buttonNormal);
  // The tildes in the caption mark the hot letter and take no cells: column 30 is the leading
  // space and column 31 the L.
  EXPECT_EQ(normal.At(31, 18).attr, kTheme.buttonHot);
  EXPECT_EQ(active.At(30, 18).attr, kTheme.buttonActive);
  EXPECT_EQ(active.At(31, 18).attr, kTheme.buttonActiveHot);
  EXPECT_EQ(active.At(8, 7).attr, kTheme.fieldNormal);
  EXPECT_EQ(active.Text(10, 24, 10), "leave hint");
}

TEST_F(EntryLikeFormTest, HintsReplaceEachOtherAtTheirPlace) {
  terminal.keepFrames = true;
  Run(Keys({key::kDown, key::kEsc}));
  // The three spaces after each hint are checked too, so nothing else may remain in those cells.
  EXPECT_EQ(terminal.Frames()[0].Text(10, 24, 12), "date hint   ");
  EXPECT_EQ(terminal.Frames()[1].Text(10, 24, 12), "text hint   ");
  form.SetHintPlace(5, 20, 0x4E);
  // The previous run ended on the text field, so Down now leads to the Save button and its hint.
  Run(Keys({key::kDown, key::kEsc}));
  EXPECT_EQ(GetScreen().Text(5, 20, 9), "save hint");
  EXPECT_EQ(GetScreen().At(5, 20).attr, 0x4E);
  EXPECT_EQ(GetScreen().Text(10, 24, 9), "         ") << "the previous hint is blanked";
  EXPECT_EQ(GetScreen().At(10, 24).attr, kBackground);
}

TEST_F(InputFormTest, DefaultControlKeysAreTabShiftTabF10AndEsc) {
  form.AddTextField({20, 5, "", ""}, 10, 10);
  form.AddTextField({20, 6, "", ""}, 10, 10);
  form.AddTextField({20, 7, "", ""}, 10, 10);
  // Two Tabs reach item 2 and Shift-Tab goes back to item 1. Down is not bound by default and a
  // text field does not use it to leave, so F10 finishes on item 1.
  EXPECT_EQ(Run(Keys({key::kTab, key::kTab, key::kShiftTab, key::kDown, key::kF10})), kFormFinish);
  EXPECT_EQ(form.ActiveIndex(), 1u);
  EXPECT_EQ(Run(Keys({key::kEsc})), kFormEscape);
}

TEST_F(InputFormTest, HotKeysActBeforeTheActiveField) {
  auto& text = form.AddTextField({20, 5, "", ""}, 10, 10);
  form.AddHotKey('q', FormAction::kFinish);
  // The q finishes the form and is never typed into the field.
  EXPECT_EQ(Run(Keys({"abq"})), kFormFinish);
  EXPECT_EQ(text.Text(), "ab");
}

// As a test parameter, the caption merely names the case; the letter selects the Alt key and
// action is the code that Run must return.
struct ButtonCase {
  const char* caption;
  int action;
  char letter;
};
void PrintTo(const ButtonCase& c, std::ostream* os) {
  *os << c.caption;
}
class ButtonCodeTest : public InputFormTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonCodeTest, TheAltKeyEndsTheFormWithTheButtonsCode) {
  form.AddDateField({20, 7, "", ""});
  form.AddNumberField({20, 11, "", ""}, 3, 1, 999);
  // Five buttons share the form, so the result also shows that the right one answered. The codes
  // are returned as given, with no meaning attached by the form.
  const ButtonCase kButtons[] = {{" ~S~creen ", 9, 'S'},
                                 {" ~P~rinter ", 10, 'P'},
                                 {" ~E~xit ", 4, 'E'},
                                 {" ~O~k ", 3, 'O'},
                                 {" ~Z~ero ", 17, 'Z'}};
  int x = 2;
  for (const ButtonCase& b : kButtons) {
    form.AddButton(x, 18, b.caption, b.action, key::Alt(b.letter));
    // Buttons start at columns 2, 16, 30, 44 and 58. The longest caption, Printer with its spaces,
    // has 9 cells, so none overlap.
    x += 14;
  }
  const ButtonCase& c = GetParam();
  // The date has to be valid, as the active field is asked before a button acts. The button does
  // not become active when pressed by its Alt key.
  EXPECT_EQ(Run(Keys({"12251992", key::Alt(c.letter)})), c.action);
  EXPECT_EQ(form.ActiveIndex(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Codes, ButtonCodeTest,
                         ::testing::Values(ButtonCase{"Screen", 9, 'S'},
                                           ButtonCase{"Printer", 10, 'P'},
                                           ButtonCase{"Exit", 4, 'E'}, ButtonCase{"Ok", 3, 'O'},
                                           ButtonCase{"Zero", 17, 'Z'}));

TEST_F(InputFormTest, AClickActivatesAFieldAtItsCellAndPressesAButton) {
  auto& first = form.AddTextField({20, 5, "", ""}, 10, 10);
  auto& date = form.AddDateField({20, 7, "", ""});
  form.AddButton(12, 18, " ~S~creen ", 9, key::Alt('S'));  // columns 12-19
  first.SetText("abcd");
  // Column 22 is the third cell of the field, so X goes between b and c.
  terminal.Click(22, 5).Type("X");
  // The date's cells are month 20 and 21, day 23 and 24, year 26 to 29. The year is typed first,
  // then Home leads back to the month.
  terminal.Click(26, 7).Type("1993").Key(key::kHome).Type("1225");  // cell 26: the year
  // Column 25 is the second separator, so Del blanks the 1 of 1993 and the 2 typed next makes it
  // 2993.
  terminal.Click(25, 7).Key(key::kDel);  // a separator belongs to the place after it
  // Column 20 is just past the button. The date stays active and refuses the y, as it takes digits
  // only; column 19 is the button's last cell.
  terminal.Type("2").Click(20, 18).Type("y").Click(19, 18);
  EXPECT_EQ(form.Run(), 9);
  EXPECT_EQ(first.Text(), "abXcd");
  EXPECT_EQ(date.Text(), "12/25/2993") << "the click beside the button did nothing";
  EXPECT_EQ(form.ActiveIndex(), 2u);
}

TEST_F(InputFormTest, ClearEmptiesEveryFieldAndActivatesTheFirst) {
  auto& date = form.AddDateField({20, 5, "", ""});
  auto& number = form.AddNumberField({20, 6, "", ""}, 3, 0, 999, "55");
  auto& text = form.AddTextField({20, 7, "", ""}, 10, 10);
  auto& picture = form.AddPictureField({20, 8, "", ""}, "##");
  auto& boxes = form.AddCheckBoxGroup({40, 5, 60, 8}, "BOXES");
  boxes.AddBox("~A~lpha", true);
  date.SetText("12251992");
  text.SetText("words");
  picture.SetText("12");
  form.SetActiveIndex(3);
  // Clear does not go back to starting values: the number created with "55" becomes empty and the
  // box created checked becomes unchecked.
  form.Clear();
  EXPECT_EQ(form.ActiveIndex(), 0u);
  EXPECT_EQ(date.Text(), "");
  EXPECT_EQ(number.Text(), "");
  EXPECT_EQ(text.Text(), "");
  EXPECT_EQ(picture.Text(), "");
  EXPECT_FALSE(boxes.Checked(0));
  EXPECT_EQ(Run(Keys({key::kEsc})), kFormEscape);
  EXPECT_EQ(GetScreen().Text(20, 5, 10), "  /  /    ");
  EXPECT_EQ(GetScreen().Text(20, 7, 10), "          ");
}

TEST_F(InputFormTest, EveryEventGoesThroughTheKeyHook) {
  auto& text = form.AddTextField({20, 5, "", ""}, 10, 10);
  std::vector<KeyCode> seen;
  console.SetKeyHook([&seen](KeyCode& code) {
    seen.push_back(code);
    // The form ignores kNone, so the field receives nothing for this key. The code was recorded
    // beforehand, which is why seen still contains kF4.
    if (code == key::kF4) code = key::kNone;  // the hook took it (month table)
  });
  EXPECT_EQ(Run(Keys({"a", key::kF1, key::kF4, "b", key::kF10})), kFormFinish);
  EXPECT_EQ(seen, Keys({"a", key::kF1, key::kF4, "b", key::kF10}));
  EXPECT_EQ(text.Text(), "ab");
}

// ---------------------------------------------------------------------------
// Number fields and their range.

struct RangeCase {
  // For accepted cases rangeLine is not read and stays empty; otherwise it is the last line of the
  // error box.
  long min, max;
  const char* typed;
  bool accepted;
  const char* rangeLine;
};
void PrintTo(const RangeCase& c, std::ostream* os) {
  *os << c.min << ".." << c.max << " \"" << c.typed << "\"";
}
class NumberRangeTest : public InputFormTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(NumberRangeTest, LeavingChecksTheRange) {
  const RangeCase& c = GetParam();
  form.AddNumberField({20, 5, "DAYS", ""}, 3, c.min, c.max);
  form.AddTextField({20, 7, "", ""}, 10, 10);
  terminal.keepFrames = true;
  if (c.accepted) {
    // Accepted: Tab moves on to the text field, where F10 finishes the form.
    EXPECT_EQ(Run(Keys({c.typed, key::kTab, key::kF10})), kFormFinish);
    EXPECT_EQ(form.ActiveIndex(), 1u);
    EXPECT_TRUE(terminal.Tones().empty());
  } else {
    // Refused: Tab opens the box, 9 closes it and Esc leaves with the number field still active.
    EXPECT_EQ(Run(Keys({c.typed, key::kTab, "9", key::kEsc})), kFormEscape);
    EXPECT_EQ(form.ActiveIndex(), 0u);
    ExpectBoxWithLines({" The number you entered is out of range. ",
                        " Enter a number in the following range: ", c.rangeLine});
  }
}

// Both bounds belong to the range, as 999 and -5 show. An empty field passes even where the
// minimum is 1. A lone minus is refused even in 0 to 133, so it is not treated as 0.
INSTANTIATE_TEST_SUITE_P(Ranges, NumberRangeTest,
                         ::testing::Values(RangeCase{1, 999, "0", false, " 1 to 999"},
                                           RangeCase{1, 999, "999", true, ""},
                                           RangeCase{1, 999, "", true, ""},
                                           RangeCase{1, 999, "-", false, " 1 to 999"},
                                           RangeCase{0, 133, "-", false, " 0 to 133"},
                                           RangeCase{2, 137, "138", false, " 2 to 137"},
                                           RangeCase{-5, 5, "-5", true, ""},
                                           RangeCase{-5, 5, "-6", false, " -5 to 5"}));

// ---------------------------------------------------------------------------
// Check boxes.

class CheckBoxTest : public InputFormTest {
 protected:
  // The base constructor has already painted its own background; this replaces it with attribute
  // 79, which is 0x4F, so the box texts can be checked on red.
  CheckBoxTest() { console.GetScreen().FillArea(1, 1, 80, 25, 79, ' '); }
  // Boxes are numbered from 0 in the order added. The area decides the border: rows 9 to 12 hold a
  // heading and three boxes, while one more row makes room for a frame.
  CheckBoxGroup& AddOptions(Rect area) {
    auto& group = form.AddCheckBoxGroup(area, "OPTIONS", "group hint");
    group.AddBox("~C~ompressed ");
    group.AddBox("~N~ear letter quality");
    group.AddBox("~D~ouble print");
    return group;
  }
};

TEST_F(CheckBoxTest, SpaceArrowsAndHotLettersToggleTheBoxes) {
  auto& group = AddOptions({9, 9, 33, 12});
  form.AddNumberField({52, 10, "RIGHT MARGIN", ""}, 3, 2, 137, "76");
  // Space checks box 0, Down and Space check box 1, and d checks box 2 and moves the highlight
  // there. Up returns to box 1, where Space unchecks it, so the highlight ends on row 11.
  EXPECT_EQ(
      Run(Keys({key::kSpace, key::kDown, key::kSpace, "d", key::kUp, key::kSpace, key::kF10})),
      kFormFinish);
  EXPECT_TRUE(group.Checked(0));
  EXPECT_FALSE(group.Checked(1));
  EXPECT_TRUE(group.Checked(2));
  const Screen& s = GetScreen();
  EXPECT_EQ(s.Text(11, 9, 7), "OPTIONS") << Dump(s);
  EXPECT_EQ(s.At(9, 9).ch, 196) << "four rows for three boxes: a rule, no frame";
  EXPECT_EQ(s.Text(11, 10, 15), "[X] Compressed ");
  EXPECT_EQ(s.Text(11, 11, 25), "[ ] Near letter quality  ");
  EXPECT_EQ(s.Text(11, 12, 18), "[X] Double print  ");
  EXPECT_EQ(s.At(11, 10).attr, kTheme.fieldNormal);
  EXPECT_EQ(s.At(16, 10).attr, 79) << "box texts keep the colours under them";
  // Only the foreground changes to yellow; the red background comes from the attribute 79 already
  // on the screen.
  EXPECT_EQ(s.At(15, 10).attr, attr::Make(colour::kYellow, colour::kRed)) << "the hot letter";
  EXPECT_EQ(s.At(11, 11).attr, kTheme.fieldActive) << "the highlighted box's mark";
  EXPECT_EQ(s.At(11, 10).attr, kTheme.fieldNormal);
}

// Under a locale whose case rules differ from ASCII's, a hot letter is still
// the ASCII letter in either case, and no byte above 127 stands for one.
TEST(CheckBoxHotLetterTest, OnlyTheAsciiLetterInEitherCaseTogglesItsBox) {
  // Has to stay alive during all the cases below, so that every key is handled under this locale.
  const testing::TurkishLocale turkish;
  if (!turkish.Available()) GTEST_SKIP() << "no Turkish locale sources here";
  struct Case {
    const char* scenario;
    KeyCode key;
    bool toggles;
  };
  const Case cases[] = {
      {"the letter in upper case", 'I', true},
      {"the letter in lower case, whose locale upper case is no ASCII", 'i', true},
      {"the byte that is the locale's upper-case i", 0xDD, false},
      {"the byte whose locale upper case is I", 0xFD, false},
      {"another hot letter", 'D', false},
  };
  for (const Case& c : cases) {
    // Each case gets a new terminal, console and form, so box 0 starts unchecked and its final
    // state tells whether the key toggled it.
    ScriptedTerminal terminal;
    Console console(terminal);
    InputForm form(console);
    auto& group = form.AddCheckBoxGroup({9, 9, 33, 12}, "OPTIONS", "");
    group.AddBox("~I~talic");
    group.AddBox("~D~raft");
    terminal.Key(c.key).Key(key::kF10);
    EXPECT_EQ(form.Run(), kFormFinish) << c.scenario;
    EXPECT_EQ(group.Checked(0), c.toggles) << c.scenario;
  }
}

TEST_F(CheckBoxTest, AClickTogglesTheBoxOnItsRowAndASpareRowGivesAFrame) {
  auto& group = AddOptions({9, 9, 33, 13});
  form.AddTextField({52, 10, "", ""}, 3, 3);
  form.SetActiveIndex(1);
  // The boxes are on rows 10, 11 and 12. The first click makes the group active and checks box 1,
  // although column 20 lies on the text and not on the mark. The two clicks on row 12 check box 2
  // and uncheck it again.
  terminal.Click(20, 11).Click(12, 12).Click(12, 12).Key(key::kEsc);
  EXPECT_EQ(form.Run(), kFormEscape);
  EXPECT_FALSE(group.Checked(0));
  EXPECT_TRUE(group.Checked(1));
  EXPECT_FALSE(group.Checked(2));
  EXPECT_EQ(form.ActiveIndex(), 0u);
  // The fifth row leaves space for a bottom edge, so a full single-line frame is drawn: 218 and
  // 217 are corners and 179 is the side.
  EXPECT_EQ(GetScreen().At(9, 9).ch, 218);
  EXPECT_EQ(GetScreen().At(33, 13).ch, 217);
  EXPECT_EQ(GetScreen().At(9, 11).ch, 179);
  EXPECT_EQ(GetScreen().Cursor().visible, true);
}

}  // namespace
}  // namespace bn
