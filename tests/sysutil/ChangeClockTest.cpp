// The Change Date and Change Time screens on the scripted terminal and the
// fake clock: their layout, what they ask the clock to set for given
// entries, the error cycle, and the ways out. No test here can reach the
// machine's clock: the context holds a FakeClock.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/CommandLoop.h"
#include "app/MainMenu.h"
#include "app/ShellTestSupport.h"
#include "sysutil/ChangeClock.h"

namespace bn {
namespace {

using testing::Dump;
using Screen_ = void (*)(Context&);

// Exactly 28 characters, the width the tests read back from column 10 of row 24. A changed text
// needs those widths changed too.
constexpr const char* kError = " ** ERROR **, CHECK ENTRIES!";
// Stands for whatever key the user presses to acknowledge the error message.
constexpr KeyCode kAnyKey = 'q';
// Tests compare the complete tone list with this one, so a missing, repeated or reordered tone
// fails.
const std::vector<ScriptedTerminal::ToneRecord> kErrorSound = {{800, 150}, {600, 100}};

// Makes two times comparable field by field. The tuple holds references, so it must not outlive
// its argument; a temporary is fine inside one EXPECT_EQ, since it lives until the end of that
// statement.
auto Tie(const LocalDateTime& t) {
  return std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second, t.hundredths);
}
std::string Describe(const LocalDateTime& t) {
  return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) +
         " " + std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" +
         std::to_string(t.second) + "." + std::to_string(t.hundredths);
}

// Keys are queued before a screen runs, because the screen only returns once the script has led it
// out. A test therefore calls Enter or the terminal first, then Run, and looks at frames, tones
// and clock afterwards.
class ChangeClockTest : public testing::ShellTest {
 protected:
  // Each entry typed into its field, Down between them, then `finish`.
  void Enter(const std::vector<std::string>& entries, KeyCode finish = key::kF10) {
    // Down goes between entries but not after the last, so `finish` is pressed in the last field
    // filled. An empty entry types nothing and leaves its field as it was.
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (i > 0) terminal.Key(key::kDown);
      terminal.Type(entries[i]);
    }
    terminal.Key(finish);
  }
  void Run(Screen_ screen) {
    screen(context);
    // Also protects tests that call Run several times: leftover keys would otherwise be read by
    // the next screen.
    EXPECT_EQ(terminal.Pending(), 0u) << "the screen was left before the keys were used";
  }
  // Searches all frames, as the message is wiped once a key acknowledges it and need not be in the
  // last one.
  bool ShowsError() const {
    for (const CellGrid& frame : terminal.Frames()) {
      if (frame.Text(10, 24, 28) == kError) return true;
    }
    return false;
  }
};

// ---------------------------------------------------------------------------
// Layout of both screens, as the first key finds them.

struct Placed {
  // Column and row count from 1, with 80,25 as the bottom right cell. An attribute of 0 means the
  // colour is not compared.
  int x, y;
  TextAttribute attribute;
  std::string text;
};

// `fieldBoxRight` is the column of the box's right border, the one measure of the box that differs
// between the two screens' checks.
struct LayoutCase {
  const char* name;
  Screen_ screen;
  int fieldBoxRight;
  std::vector<Placed> texts;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

// The date the fake clock is expected to show. It must stay above kLayouts, whose initializer
// reads it through Common: globals in one source file are initialized in order of definition.
const std::string kToday = LongDateText(DateToJulian(3, 7, 1993));

// What both screens show at the same places. The expected 2:05 p.m. depends on the fake clock's
// starting time, so changing that start breaks both layout cases.
std::vector<Placed> Common(const char* title, const char* heading) {
  return {
      {35, 2, 0x1E, title},          {5, 3, 0x1E, kToday},   {65, 3, 0x1E, " 2:05:00 p.m."},
      {34, 22, 0x1F, "MESSAGE BOX"}, {17, 7, 0x1E, heading}, {12, 18, 0, " Ok "},
      {30, 18, 0, " Cancel "},
  };
}

// Takes the list by value, so the shared texts can be extended for one screen without touching
// another's.
std::vector<Placed> With(std::vector<Placed> texts, std::initializer_list<Placed> more) {
  texts.insert(texts.end(), more);
  return texts;
}

// The last text of each case is the hint on row 24 for the field that has the focus at the start.
// This is the same row the error message later uses.
const LayoutCase kLayouts[] = {
    {"date", RunChangeDate, 35,
     With(Common(" CHANGE DATE ", "SET SYSTEM DATE"),
          {{40, 10, 0x1E, "Press <F4> for \"Month Table\" "},
           {17, 10, 0, "DATE"},
           {10, 24, 0x1E, " Date format must be in MM/DD/YYYY -(Month/Day/Year)"}})},
    {"time", RunChangeTime, 38,
     With(Common(" CHANGE TIME ", "SET SYSTEM TIME"),
          {{24, 10, 0x47, ":"}, {17, 10, 0, "TIME"}, {10, 24, 0x1E, "Enter in hour  (01-12)"}})},
};

class ClockLayoutTest : public ChangeClockTest, public ::testing::WithParamInterface<LayoutCase> {};

// Esc is the sole key, so the form is left untouched and the first frame shows it before any
// input.
TEST_P(ClockLayoutTest, FrameFieldBoxTextsAndButtons) {
  const LayoutCase& c = GetParam();
  terminal.Key(key::kEsc);
  Run(c.screen);
  const CellGrid& s = terminal.Frames().front();
  for (const Placed& p : c.texts) {
    EXPECT_EQ(s.Text(p.x, p.y, static_cast<int>(p.text.size())), p.text)
        << "at " << p.x << "," << p.y << "\n"
        << Dump(s);
    // Compares the colour of the first cell only; the characters are compared over the full
    // length.
    if (p.attribute != 0) {
      EXPECT_EQ(s.At(p.x, p.y).attr, p.attribute) << p.text;
    }
  }
  // The whole-screen frame, border and inside in yellow on blue, no title.
  EXPECT_EQ(s.At(1, 1), (Cell{201, 0x1E}));
  // Opposite corners at 1,1 and 80,25 pin the frame to the whole screen.
  EXPECT_EQ(s.At(80, 25), (Cell{188, 0x1E}));
  EXPECT_EQ(s.At(40, 1), (Cell{205, 0x1E}));
  EXPECT_EQ(s.At(60, 12), (Cell{' ', 0x1E}));
  // The field box.
  EXPECT_EQ(s.At(15, 8), (Cell{218, 0x47}));
  EXPECT_EQ(s.At(c.fieldBoxRight, 13), (Cell{217, 0x47}));
  EXPECT_EQ(s.At(16, 12), (Cell{' ', 0x47}));
  // One column past the border must have the screen's colour again, so a box drawn too wide fails.
  // For the date that is column 36.
  EXPECT_EQ(s.At(c.fieldBoxRight + 1, 12), (Cell{' ', 0x1E}));
  // The message line.
  EXPECT_EQ(s.At(2, 23), (Cell{196, 0x1F}));
  EXPECT_EQ(s.At(79, 23), (Cell{196, 0x1F}));
}

INSTANTIATE_TEST_SUITE_P(Screens, ClockLayoutTest, ::testing::ValuesIn(kLayouts));

// ---------------------------------------------------------------------------
// Entries -> what the clock was asked to set, and whether it took it.

LocalDateTime AskedDate(int year, int month, int day) {
  // Tie compares all seven fields, so the time part has to be given too: a date request is
  // expected to carry zeros there.
  return {year, month, day, 0, 0, 0, 0};
}
LocalDateTime AskedTime(int hour, int minute) {
  // A time request is expected to carry 1 January 1980 as its date, whatever day the clock shows.
  return {1980, 1, 1, hour, minute, 0, 0};
}
// The screen turned the entries down itself, without calling the clock.
constexpr std::nullopt_t kNotAsked = std::nullopt;

// Covers three outcomes: asked and applied, asked but refused by the clock, and not asked at all.
// In the last two `applied` is false and the user sees the same error.
struct ApplyCase {
  const char* scenario;
  Screen_ screen;
  std::vector<std::string> entries;
  std::optional<LocalDateTime> asked;
  bool applied;
};
void PrintTo(const ApplyCase& c, std::ostream* os) {
  *os << c.scenario;
}

// Examples: 12:05 AM is asked as 0:05 and 7:15 PM as 19:15, while 13 PM stays 13 because only
// hours up to eleven gain 12. Typing "aPaM" leaves "PM", so hour 10 becomes 22; typing "pm" leaves
// no marker, and the clock is not asked. The year 1979 reaches the clock and is refused there,
// whereas 01/01/1980 is stopped earlier, like an empty date.
const ApplyCase kApplyCases[] = {
    {"a date", RunChangeDate, {"03081993"}, AskedDate(1993, 3, 8), true},
    {"a leap day", RunChangeDate, {"02292000"}, AskedDate(2000, 2, 29), true},
    {"the last settable day", RunChangeDate, {"12312099"}, AskedDate(2099, 12, 31), true},
    {"01/01/1980 is never set", RunChangeDate, {"01011980"}, kNotAsked, false},
    {"an empty date", RunChangeDate, {""}, kNotAsked, false},
    {"a year above 2099", RunChangeDate, {"01012100"}, AskedDate(2100, 1, 1), false},
    {"a year below 1980", RunChangeDate, {"12311979"}, AskedDate(1979, 12, 31), false},
    {"12 AM", RunChangeTime, {"12", "05", "AM"}, AskedTime(0, 5), true},
    {"12 PM", RunChangeTime, {"12", "30", "PM"}, AskedTime(12, 30), true},
    {"7 PM", RunChangeTime, {"7", "15", "PM"}, AskedTime(19, 15), true},
    {"07 PM", RunChangeTime, {"07", "15", "PM"}, AskedTime(19, 15), true},
    {"11 AM", RunChangeTime, {"11", "59", "AM"}, AskedTime(11, 59), true},
    {"13 AM is passed on", RunChangeTime, {"13", "00", "AM"}, AskedTime(13, 0), true},
    {"empty hour and minute", RunChangeTime, {"", "", "AM"}, AskedTime(0, 0), true},
    {"24 AM", RunChangeTime, {"24", "00", "AM"}, AskedTime(24, 0), false},
    {"13 PM stays 13", RunChangeTime, {"13", "10", "PM"}, AskedTime(13, 10), true},
    {"minute 60", RunChangeTime, {"10", "60", "AM"}, AskedTime(10, 60), false},
    {"a negative hour", RunChangeTime, {"-1", "00", "AM"}, AskedTime(-1, 0), false},
    {"MA", RunChangeTime, {"10", "00", "MA"}, kNotAsked, false},
    {"PP", RunChangeTime, {"10", "00", "PP"}, kNotAsked, false},
    {"a single A", RunChangeTime, {"10", "00", "A"}, kNotAsked, false},
    {"lower-case pm cannot be typed", RunChangeTime, {"10", "00", "pm"}, kNotAsked, false},
    {"lower-case letters are dropped", RunChangeTime, {"10", "00", "aPaM"}, AskedTime(22, 0), true},
};

class ClockApplyTest : public ChangeClockTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ClockApplyTest, AsksTheClockAndShowsTheErrorWhenNothingIsSet) {
  const ApplyCase& c = GetParam();
  Enter(c.entries);
  // A rejected entry needs two more keys, one to acknowledge the message and Esc to leave the form
  // that comes back. An accepted one closes the screen, and extra keys would then fail the check
  // in Run.
  if (!c.applied) terminal.Keys({kAnyKey, key::kEsc});
  Run(c.screen);

  // The sum serves both screens with one check and also catches a request made twice.
  EXPECT_EQ(clock.setDateCalls + clock.setTimeCalls, c.asked ? 1 : 0);
  if (c.asked) {
    EXPECT_EQ(Tie(clock.asked), Tie(*c.asked))
        << "asked " << Describe(clock.asked) << ", expected " << Describe(*c.asked);
  }
  // The message must appear exactly when nothing was set, whether the screen or the clock refused.
  EXPECT_EQ(ShowsError(), !c.applied);
  EXPECT_EQ(terminal.Tones(),
            c.applied ? std::vector<ScriptedTerminal::ToneRecord>{} : kErrorSound);
}

INSTANTIATE_TEST_SUITE_P(Entries, ClockApplyTest, ::testing::ValuesIn(kApplyCases));

// ---------------------------------------------------------------------------
// The error cycle and the ways out.

TEST_F(ChangeClockTest, AnErrorWaitsForAKeyThenTheFormRunsAgainWithItsContents) {
  // Hour 24 with PM stays 24, so the clock is asked for 24:30 and refuses. That is the first of
  // the two calls counted below.
  Enter({"24", "30", "PM"});
  terminal.Keys({kAnyKey, key::kUp, key::kUp});  // back to the hour
  // The old "24" is still in the field, so both characters are deleted before "11" is typed.
  terminal.Keys({key::kDel, key::kDel});
  terminal.Type("11");
  terminal.Key(key::Alt('O'));
  Run(RunChangeTime);

  // The frame shown while the message waited for its key.
  const std::vector<CellGrid>& frames = terminal.Frames();
  // Finds the first frame with the message. If there is none, `at` ends at the frame count, and
  // the ASSERT below stops the test before it indexes past the end.
  std::size_t at = 0;
  while (at < frames.size() && frames[at].Text(10, 24, 28) != kError) ++at;
  ASSERT_LT(at, frames.size());
  EXPECT_EQ(frames[at].At(10, 24).attr, 0x1E);
  // 28 characters of message and 12 blanks make the 40 read here, so leftovers of a longer hint
  // would show.
  EXPECT_EQ(frames[at].Text(10, 24, 40), std::string(kError) + std::string(12, ' '))
      << "nothing but the message on its row";
  // Once acknowledged: the message gone, the entries still there.
  const CellGrid& again = frames.at(at + 1);
  // Looks only for the word, since a field's hint may be back on this row.
  EXPECT_EQ(again.Text(10, 24, 28).find("ERROR"), std::string::npos) << Dump(again);
  // Hour, minutes and marker start at columns 22, 25 and 29; the colon sits at 24.
  EXPECT_EQ(again.Text(22, 10, 2), "24") << Dump(again);
  EXPECT_EQ(again.Text(25, 10, 2), "30");
  EXPECT_EQ(again.Text(29, 10, 2), "PM");
  // Corrected, the second Ok sets the clock: 11 PM is 23:30, and no word is said.
  EXPECT_EQ(clock.setTimeCalls, 2);
  EXPECT_EQ(Tie(clock.Now()), Tie(LocalDateTime{1993, 3, 7, 23, 30, 0, 0}));
  EXPECT_EQ(frames.back().Text(10, 24, 28).find("ERROR"), std::string::npos);
}

TEST_F(ChangeClockTest, CancelAndEscChangeNothingOkAndTheArrowsWorkAsOnTheEntryScreens) {
  // Three ways out run one after another on the same clock, so the single count of 0 below covers
  // them all.
  Enter({"03081993"}, key::kEsc);
  Run(RunChangeDate);
  Enter({"03081993"}, key::Alt('C'));
  Run(RunChangeDate);
  // The Cancel button itself: Down to Ok, Right to Cancel, Enter presses it.
  terminal.Type("03081993");
  terminal.Keys({key::kDown, key::kRight, key::kEnter});
  Run(RunChangeDate);
  EXPECT_EQ(clock.setDateCalls, 0);
  // Silence shows that leaving is not treated as an error.
  EXPECT_TRUE(terminal.Tones().empty());

  // Right and Left move between the fields; Alt+O is Ok.
  terminal.Type("7");
  // A one-digit hour does not fill its field, so Right is needed to reach the minutes.
  terminal.Key(key::kRight);
  terminal.Type("45");
  // Goes to the marker, back to the minutes and to the marker again. If an arrow failed, "PM"
  // would land in the wrong field and 19:45 would not be set.
  terminal.Keys({key::kRight, key::kLeft, key::kRight});
  terminal.Type("PM");
  terminal.Key(key::Alt('O'));
  Run(RunChangeTime);
  // Reads the clock's own time rather than the request, to show that the 1980 date in a time
  // request does not replace 7 March 1993.
  EXPECT_EQ(Tie(clock.Now()), Tie(LocalDateTime{1993, 3, 7, 19, 45, 0, 0}));
  EXPECT_EQ(clock.Now().day, 7) << "the date stays";
}

TEST_F(ChangeClockTest, TheProgramsKeyHookIsActiveInBothForms) {
  std::vector<KeyCode> seen;
  // Records only F1 and F4, so the Esc that ends each form stays out of the list. The code is left
  // unchanged.
  context.globalKeyHook = [&seen](KeyCode& code) {
    if (code == key::kF1 || code == key::kF4) seen.push_back(code);
  };
  // Removes the console's present hook, so that recorded keys show the forms put the context's
  // hook in place themselves.
  console.ClearKeyHook();
  terminal.Keys({key::kF4, key::kEsc});
  Run(RunChangeDate);
  terminal.Keys({key::kF1, key::kEsc});
  Run(RunChangeTime);
  // One entry per form, in running order: F4 from the date form, F1 from the time form.
  EXPECT_EQ(seen, (std::vector<KeyCode>{key::kF4, key::kF1}));
}

TEST_F(ChangeClockTest, TheMenuIdsReachTheScreens) {
  // Esc must be queued before the dispatch, which runs the screen until it is left.
  terminal.Key(key::kEsc);
  DispatchCommand(context, menu_id::kChangeDate);
  EXPECT_EQ(LastFrame().Text(35, 2, 13), " CHANGE DATE ");
  terminal.Key(key::kEsc);
  DispatchCommand(context, menu_id::kChangeTime);
  EXPECT_EQ(LastFrame().Text(35, 2, 13), " CHANGE TIME ");
  // Run is bypassed here, so its check for unused keys is made by hand.
  EXPECT_EQ(terminal.Pending(), 0u);
}

}  // namespace
}  // namespace bn
