/*
 * Drives a pull-down menu with scripted keys and clicks and checks what it returns, draws, sounds
 * and puts back. Events are queued on a scripted terminal first; then a menu is built on the
 * console and runs until it gives a command id, or 0 when it is left without a choice. Layout and
 * status checks can look at frames the terminal kept while the menu waited, because a drop-down is
 * gone from the screen once the run ends. The parsing of textual entries and the hot-key list are
 * checked without running a menu.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/ScriptedTerminal.h"
#include "platform/ui/Console.h"
#include "platform/ui/PulldownMenu.h"

namespace bn {
namespace {

// A small menu shaped like the program's: two titles whose drop-downs share
// the X hot key, a lower-case hot key, a separator, an item that cannot be
// chosen, a title without a drop-down and one whose id is its position.
//
// Bar: " Add " 2-6, " Delete " 7-14, " Report " 15-22, " Quit" 23-27.
const std::vector<std::string> kEntries = {
    "\\ ~A~dd \"Add things        \"18\"65",      // 1
    " ~X~-days \"Add an X entry\"20\"88",         // 2
    " ~O~nce \"Add a one-time entry\"21\"79",     // 3
    "\\ ~D~elete \"Delete things\"26\"68",        // 4
    " ~X~-days \"Delete X-days entries\"30\"88",  // 5
    "-",                                          // 6
    "_ ~L~ocked \"never shown\"31",               // 7
    " ~y~early \"Delete yearly\"32\"121",         // 8
    " ~Z~ap all \"Zap\"33",                       // 9
    "\\ ~R~eport \"Run a report\"60",             // 10
    "\\ ~Q~uit",                                  // 11: id from the position
};

constexpr TextAttribute kRowColour = 31;

struct Event {
  // Not explicit, so that an event list can mix bare key codes, characters such as 'X' and the
  // results of Click. The coordinates are read only when the code is kMouseClick.
  Event(KeyCode c, int cx = 0, int cy = 0) : code(c), x(cx), y(cy) {}
  KeyCode code;
  int x, y;
};
Event Click(int x, int y) {
  return Event{key::kMouseClick, x, y};
}

// Runs within one test share the terminal and the console, so what one run leaves on the screen is
// there for the next. The restore test therefore puts its saved state back before each scenario.
class PulldownMenuTest : public ::testing::Test {
 protected:
  explicit PulldownMenuTest(bool colour = true) : terminal(colour), console(terminal) {
    // The main screen's look: blue rows 1 and 25 around a light-shade field.
    Screen& s = console.GetScreen();
    s.FillArea(1, 2, 80, 24, 15, 176);
    s.FillArea(1, 1, 80, 1, kRowColour, ' ');
    s.FillArea(1, 25, 80, 25, kRowColour, ' ');
    // Must be on before the menu runs: LastFrame takes the back of the frame list, which may not
    // be empty.
    terminal.keepFrames = true;
  }

  // Queues the whole script before starting, because menu.Run returns only when the menu has
  // ended. The menu acts on `first` before it reads the script, and mx, my give the position when
  // `first` is a click. Run(kEnter, {kEnter}) opens Add with the first key, chooses its first item
  // with the second and returns 20.
  MenuCommandId Run(KeyCode first, const std::vector<Event>& events,
                    const std::vector<std::string>& entries = kEntries, int mx = 0, int my = 0) {
    for (const Event& e : events) {
      if (e.code == key::kMouseClick) {
        terminal.Click(e.x, e.y);
      } else {
        terminal.Key(e.code);
      }
    }
    PulldownMenu menu(console);
    menu.Build(entries);
    const MenuCommandId id = menu.Run(first, mx, my);
    // A menu that ends too early could still return the wanted id, so the script must also be used
    // up. Unread events would otherwise be taken by the next run on the same terminal.
    EXPECT_EQ(terminal.Pending(), 0u) << "the menu ended before the script did";
    return id;
  }

  // The screen as it was shown while the menu waited for its last event.
  const CellGrid& LastFrame() const { return terminal.Frames().back(); }

  // Declared before the console, which is constructed from it and has to be destroyed first.
  ScriptedTerminal terminal;
  Console console;
};

class MonochromePulldownMenuTest : public PulldownMenuTest {
 protected:
  MonochromePulldownMenuTest() : PulldownMenuTest(false) {}
};

// Compares `text` from column x of row y, and the attributes given by `mask`:
// one letter per cell, looked up in `legend` (a '.' cell is not checked).
void ExpectRow(const CellGrid& grid, int x, int y, std::string_view text, std::string_view mask,
               const std::vector<std::pair<char, TextAttribute>>& legend) {
  EXPECT_EQ(grid.Text(x, y, static_cast<int>(text.size())), text) << "row " << y;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == '.') continue;
    // A mask letter missing from the legend leaves 0 as the wanted attribute, so a typing slip in
    // a mask fails unless the cell really holds 0. The mask may be shorter than the text; the
    // cells after it are compared by character only.
    TextAttribute want = 0;
    for (const auto& [letter, attribute] : legend) {
      if (letter == mask[i]) want = attribute;
    }
    EXPECT_EQ(grid.At(x + static_cast<int>(i), y).attr, want)
        << "row " << y << " column " << x + static_cast<int>(i) << " ('" << mask[i] << "')";
  }
}

// 'n' is a plain cell, 'h' a hot letter or the panel's heading, 'H' and 'K' the highlighted entry
// and its hot letter, 'g' the panel's lines and a locked item, 'c' the close mark.
const std::vector<std::pair<char, TextAttribute>> kColours = {{'n', 31}, {'h', 30}, {'H', 79},
                                                              {'K', 78}, {'g', 23}, {'c', 27}};

std::string Row25(const CellGrid& grid) {
  return grid.RowText(25);
}

// Row 25 as it should read: spaces with `text` from column x.
std::string StatusRow(int x, std::string_view text) {
  // Columns count from 1 and string positions from 0, so column 11 becomes position 10. Exactly as
  // many blanks are replaced as the text is long, which keeps the row at 80 characters while the
  // text fits.
  std::string row(80, ' ');
  row.replace(static_cast<std::size_t>(x - 1), text.size(), text);
  return row;
}

// ---- Textual entries ----

struct ParseCase {
  const char* scenario;
  std::string text;
  int position;
  MenuEntryParts want;
};

TEST(ParseMenuEntryTest, ReadsEveryPartOfTheTextualForm) {
  // Fields a case leaves out keep the defaults of MenuEntryParts, so each case also checks that
  // nothing else was set. `position` is only the fall-back id: the entry with status "Once" at
  // position 7 gets id 7, while the double separator at position 6 keeps its own 9. hotLetterIndex
  // counts from 0 in the text without tildes, so the y of " System info " is at 2.
  const ParseCase cases[] = {
      {"bar title with every field, trailing spaces of the status kept",
       "\\ ~I~nfo  \"About it   \"10\"73",
       1,
       {.barTitle = true,
        .displayText = " ~I~nfo  ",
        .shownText = " Info  ",
        .hotLetter = 'I',
        .hotLetterIndex = 1,
        .statusText = "About it   ",
        .id = 10,
        .hotKey = 73}},
      {"item with the hot key left out",
       " ~X~-days \"Reminds\"20",
       4,
       {.displayText = " ~X~-days ",
        .shownText = " X-days ",
        .hotLetter = 'X',
        .hotLetterIndex = 1,
        .statusText = "Reminds",
        .id = 20}},
      {"id left out too: the position is the id",
       " ~O~ne \"Once\"",
       7,
       {.displayText = " ~O~ne ",
        .shownText = " One ",
        .hotLetter = 'O',
        .hotLetterIndex = 1,
        .statusText = "Once",
        .id = 7}},
      {"no status and no tildes",
       " Plain",
       3,
       {.displayText = " Plain", .shownText = " Plain", .statusText = "", .id = 3}},
      {"hot letter inside the word, lower case",
       " S~y~stem info \"Get it\"67\"121",
       37,
       {.displayText = " S~y~stem info ",
        .shownText = " System info ",
        .hotLetter = 'y',
        .hotLetterIndex = 2,
        .statusText = "Get it",
        .id = 67,
        .hotKey = 121}},
      {"underscore: shown without it and cannot be chosen",
       "_ ~Q~uit \"q\"5\"81",
       2,
       {.displayText = " ~Q~uit ",
        .shownText = " Quit ",
        .hotLetter = 'Q',
        .hotLetterIndex = 1,
        .statusText = "q",
        .id = 5,
        .hotKey = 81,
        .selectable = false}},
      {"single separator",
       "-",
       6,
       {.displayText = "-",
        .shownText = "-",
        .statusText = "",
        .id = 6,
        .selectable = false,
        .separator = true,
        .separatorStyle = 1}},
      {"double separator",
       "=\"\"9",
       6,
       {.displayText = "=",
        .shownText = "=",
        .statusText = "",
        .id = 9,
        .selectable = false,
        .separator = true,
        .separatorStyle = 2}},
      {"a bar title written \"-\" is no separator",
       "\\-",
       1,
       {.barTitle = true, .displayText = "-", .shownText = "-", .statusText = "", .id = 1}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.scenario);
    const MenuEntryParts got = ParseMenuEntry(c.text, c.position);
    EXPECT_EQ(got.barTitle, c.want.barTitle);
    EXPECT_EQ(got.displayText, c.want.displayText);
    EXPECT_EQ(got.shownText, c.want.shownText);
    EXPECT_EQ(got.hotLetter, c.want.hotLetter);
    EXPECT_EQ(got.hotLetterIndex, c.want.hotLetterIndex);
    EXPECT_EQ(got.statusText, c.want.statusText);
    EXPECT_EQ(got.id, c.want.id);
    EXPECT_EQ(got.hotKey, c.want.hotKey);
    EXPECT_EQ(got.selectable, c.want.selectable);
    EXPECT_EQ(got.separator, c.want.separator);
    EXPECT_EQ(got.separatorStyle, c.want.separatorStyle);
  }
}

TEST_F(PulldownMenuTest, HotKeyListHoldsBarTitlesFirstThenItemsAndSkipsZeros) {
  PulldownMenu menu(console);
  menu.Build(kEntries);
  // Add and Delete come first, then the items in entry order. The two pairs for 88 both stay, and
  // their order matters: a search that stops at the first match gives 20 for X even while Delete
  // is open. Report, Quit, Locked and Zap all give no hot key and so have no pair.
  const std::vector<std::pair<KeyCode, MenuCommandId>> want = {{65, 18}, {68, 26}, {88, 20},
                                                               {79, 21}, {88, 30}, {121, 32}};
  EXPECT_EQ(menu.HotKeys(), want);
}

// ---- Layout and colours ----

TEST_F(PulldownMenuTest, BarShowsTitlesSideBySideFromColumnTwoWithTheFirstHighlighted) {
  EXPECT_EQ(Run(key::kEsc, {}), 0);
  const Screen& s = console.GetScreen();
  ExpectRow(s, 1, 1, "  Add  Delete  Report  Quit   ", "nHKHHHnhnnnnnnnhnnnnnnnhnnnnnn", kColours);
  EXPECT_EQ(Row25(s), StatusRow(11, "Add things        "));
  EXPECT_EQ(s.At(11, 25).attr, kRowColour);
  EXPECT_EQ(s.At(2, 2), (Cell{176, 15})) << "no drop-down without a key";
}

TEST_F(PulldownMenuTest, DropDownPanelHasItsLinesTitleCloseMarkAndItems) {
  // Enter opens Add and Right moves on to Delete with its panel open. The last frame is the one
  // shown while waiting for Esc, which takes the panel away again.
  Run(key::kEnter, {key::kRight, key::kEsc});
  const CellGrid& f = LastFrame();
  // Delete starts at column 7: the panel at 6, 9 + 7 = 16 wide, 5 + 4 high.
  ExpectRow(f, 1, 1, "  Add  Delete  Report", "nnhnnnHKHHHHHHnhnnnnn", kColours);
  const std::string top = "\xDF\xDF\xDF\xFE\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF";
  ExpectRow(f, 6, 2, top, "gggcgggggggggggg", kColours);
  ExpectRow(f, 6, 3, "      Menu      ", "nnnnnnhhhhnnnnnn", kColours);
  ExpectRow(f, 6, 4, std::string(16, '_'), std::string(16, 'g'), kColours);
  ExpectRow(f, 6, 5, "    X-days      ", "nnnHKHHHHHHnnnnn", kColours);
  ExpectRow(f, 6, 6, std::string(16, '\xC4'), std::string(16, 'g'), kColours);
  ExpectRow(f, 6, 7, "    Locked      ", "nnnggggggggnnnnn", kColours);
  ExpectRow(f, 6, 8, "    yearly      ", "nnnnhnnnnnnnnnnn", kColours);
  ExpectRow(f, 6, 9, "    Zap all     ", "nnnnhnnnnnnnnnnn", kColours);
  ExpectRow(f, 6, 10, std::string(16, ' '), std::string(16, 'n'), kColours);
  EXPECT_EQ(f.At(5, 5), (Cell{176, 15})) << "left of the panel";
  EXPECT_EQ(f.At(22, 5), (Cell{176, 15})) << "right of the panel";
  EXPECT_EQ(f.At(6, 11), (Cell{176, 15})) << "below the panel";
}

TEST_F(PulldownMenuTest, DropDownThatWouldNotFitEndsAtColumnSeventyNine) {
  // The second title starts at column 72; its panel of 20 columns moves left.
  const std::vector<std::string> entries = {"\\" + std::string(70, ' '), "\\ ~E~nd ",
                                            " ~L~ong item text \"\"1"};
  // The 70 blanks of the first title fill columns 2 to 71. kNone starts on the bar, where Right
  // only moves the highlight, so Enter is needed to open the panel. With its last column at 79 the
  // panel starts at 79 - 23 + 1 = 57.
  Run(key::kNone, {key::kRight, key::kEnter, key::kEsc}, entries);
  const CellGrid& f = LastFrame();
  // 16 + 7 = 23 columns from 71 would end at 93: they end at 79 instead.
  EXPECT_EQ(f.At(56, 2), (Cell{176, 15}));
  EXPECT_EQ(f.At(57, 2), (Cell{223, 23}));
  EXPECT_EQ(f.At(79, 2), (Cell{223, 23}));
  EXPECT_EQ(f.At(80, 2), (Cell{176, 15}));
  EXPECT_EQ(f.Text(57, 5, 23), "    Long item text     ");
}

// ---- Status texts ----

TEST_F(PulldownMenuTest, StatusTextsAreCentredForItemsAndBlankedWithTheRowColours) {
  console.GetScreen().FillArea(1, 25, 80, 25, 0x2E, ' ');  // any colour the row has
  // Each frame shows the result of the event before it: frames[0] follows the opening Enter,
  // frames[1] the Right to Delete, frames[2] the Down that skips to yearly, frames[3] the Right to
  // Report and frames[4] the Left back to Delete. Esc gets no frame of its own.
  Run(key::kEnter, {key::kRight, key::kDown, key::kRight, key::kLeft, key::kEsc});
  const auto& frames = terminal.Frames();
  ASSERT_EQ(frames.size(), 5u);
  // (80 - 14) / 2 = 33; (80 - 21) / 2 = 29.5, so 29.
  EXPECT_EQ(Row25(frames[0]), StatusRow(33, "Add an X entry"));
  EXPECT_EQ(Row25(frames[1]), StatusRow(29, "Delete X-days entries"));
  EXPECT_EQ(Row25(frames[2]), StatusRow(33, "Delete yearly"));
  EXPECT_EQ(Row25(frames[3]), StatusRow(11, "Run a report")) << "a title's text at 11";
  EXPECT_EQ(Row25(frames[4]), StatusRow(11, "Delete things"))
      << "back on the bar, Left only highlights the title";
  for (int x = 1; x <= 80; ++x) EXPECT_EQ(frames[4].At(x, 25).attr, 0x2E) << x;
}

TEST_F(PulldownMenuTest, TrailingSpacesOfAStatusTextArePartOfIt) {
  // The x's show how far the menu writes. The status text has 18 characters with its trailing
  // spaces and covers columns 11 to 28, so the 12 x's in columns 29 to 40 must survive.
  console.GetScreen().WriteAt(11, 25, 0, std::string(30, 'x'));
  Run(key::kEsc, {});
  EXPECT_EQ(console.GetScreen().Text(11, 25, 30), "Add things        " + std::string(12, 'x'))
      << "the menu blanks only texts it wrote itself";
}

// ---- Keys ----

struct KeyCase {
  const char* scenario;
  KeyCode first;
  std::vector<Event> events;
  MenuCommandId want;
  // Last and with defaults, so that only the case starting with a click has to give them; its
  // column 25 on row 1 lies within Quit, columns 23 to 27.
  int mouseX = 0, mouseY = 0;
};

TEST_F(PulldownMenuTest, KeysActInTheirOrder) {
  // In an open drop-down a character is first looked up in the hot-key list by its exact code,
  // then among the panel's hot letters in either case. 'X' is 88 and gives 20 from the list; 'x'
  // is 120, is not listed and gives Delete's own 30. For the clicks, Add's panel starts at column
  // 1 with its close mark in column 4, and its items start on row 5, so a click at 3, 6 chooses
  // the second item, 21.
  const KeyCase cases[] = {
      {"Enter opens the first drop-down, Enter chooses its first item",
       key::kEnter,
       {key::kEnter},
       20},
      {"hot-key list first: upper-case X in Delete gives the list's first X",
       key::kEnter,
       {key::kRight, 'X'},
       20},
      {"lower-case x is Delete's own hot letter", key::kEnter, {key::kRight, 'x'}, 30},
      {"item hot letter in either case (Z is on no list)", key::kEnter, {key::kRight, 'Z'}, 33},
      {"lower-case hot key works in any drop-down", key::kEnter, {'y'}, 32},
      {"upper-case A is a title's hot key", key::kEnter, {'A'}, 18},
      {"an item that cannot be chosen ignores its letter",
       key::kEnter,
       {key::kRight, 'l', key::kEnter},
       30},
      {"Esc in a drop-down leaves the menu", key::kEnter, {key::kRight, key::kEsc}, 0},
      {"Esc on the bar", key::kNone, {key::kEsc}, 0},
      {"event 600 closes like Esc", key::kEnter, {key::kWindowClosed}, 0},
      {"Down skips the separator and the locked item",
       key::kEnter,
       {key::kRight, key::kDown, key::kEnter},
       32},
      {"Up on the first item wraps to the last",
       key::kEnter,
       {key::kRight, key::kUp, key::kEnter},
       33},
      {"Down on the last item wraps to the first",
       key::kEnter,
       {key::kRight, key::kEnd, key::kDown, key::kEnter},
       30},
      {"End then Home in a drop-down",
       key::kEnter,
       {key::kRight, key::kEnd, key::kHome, key::kEnter},
       30},
      {"Left from the first title wraps to Quit, only highlighted",
       key::kEnter,
       {key::kLeft, key::kEnter},
       11},
      {"Right onto a title without drop-down only highlights it",
       key::kEnter,
       {key::kRight, key::kRight, key::kEnter},
       60},
      {"on the bar Right only moves; Enter then opens",
       key::kEnter,
       {key::kRight, key::kRight, key::kRight, key::kRight, key::kEnter, key::kDown, key::kEnter},
       21},
      {"on the bar Left wraps", key::kNone, {key::kLeft, key::kEnter}, 11},
      {"Home and End on the bar",
       key::kNone,
       {key::kEnd, key::kHome, key::kRight, key::kEnter, key::kEnter},
       30},
      {"title hot letter in lower case opens it", key::kNone, {'d', key::kEnter}, 30},
      {"title hot letter of a title without drop-down returns its id", key::kNone, {'r'}, 60},
      {"Alt + hot letter opens a drop-down from inside another",
       key::kEnter,
       {key::Alt('D'), key::kEnd, key::kEnter},
       33},
      {"Alt + hot letter of a title without drop-down", key::kEnter, {key::Alt('Q')}, 11},
      {"a title's letter does nothing inside a drop-down", key::kEnter, {'r', key::kEnter}, 20},
      {"other keys are ignored", key::kEnter, {key::kF3, 'j', key::Alt('J'), key::kEnter}, 20},
      {"a click on the close mark", key::kEnter, {Click(4, 2)}, 0},
      {"a click on an item", key::kEnter, {Click(3, 6)}, 21},
      {"a click on the separator is ignored",
       key::kEnter,
       {key::kRight, Click(9, 6), Click(12, 2), Click(9, 8)},
       32},
      {"a click on a title opens it", key::kNone, {Click(10, 1), key::kEnter}, 30},
      {"a click on a title without drop-down", key::kEnter, {Click(16, 1)}, 60},
      {"a first click at the given position", key::kMouseClick, {}, 11, 25, 1},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.scenario);
    EXPECT_EQ(Run(c.first, c.events, kEntries, c.mouseX, c.mouseY), c.want);
  }
}

TEST_F(PulldownMenuTest, F1SoundsTheHelpBeepAfterTheKeyHookAndCarriesOn) {
  int hookCalls = 0;
  // The hook gets the code by reference but leaves it unchanged, so the menu still sees F1. That
  // Down and Enter then give 21 shows that Add stayed open with its first item highlighted.
  console.SetKeyHook([&](KeyCode& code) {
    if (code == key::kF1) ++hookCalls;
  });
  EXPECT_EQ(Run(key::kEnter, {key::kF1, key::kDown, key::kEnter}), 21);
  EXPECT_EQ(hookCalls, 1);
  const std::vector<ScriptedTerminal::ToneRecord> want = {{2000, 100}};
  EXPECT_EQ(terminal.Tones(), want);
}

// ---- Monochrome ----

TEST_F(MonochromePulldownMenuTest, HighlightedTitleAndItemAreMarkedWithTriangles) {
  // The triangles stand just outside the highlighted text and keep the plain attribute. Delete
  // covers columns 7 to 14, so they are in columns 6 and 15; yearly with its blanks covers 9 to
  // 16, so they are in 8 and 17.
  Run(key::kEnter, {key::kRight, key::kDown, key::kEsc});
  const CellGrid& f = LastFrame();
  const std::vector<std::pair<char, TextAttribute>> mono = {{'n', 0x07}, {'h', 0x0F}, {'H', 0x70}};
  ExpectRow(f, 1, 1, "  Add\x10 Delete \x11Report", "nnhnnnHHHHHHHHnhnnnnn", mono);
  ExpectRow(f, 6, 5, "    X-days      ", "nnnnhnnnnnnnnnnn", mono);
  ExpectRow(f, 6, 8, "  \x10 yearly \x11    ", "nnnHHHHHHHHnnnnn", mono);
  EXPECT_EQ(f.At(12, 3).attr, 0x0F) << "Menu";
}

// ---- Restore ----

TEST_F(PulldownMenuTest, ClosingDropDownsPutsBackWhatTheyCovered) {
  Screen& s = console.GetScreen();
  // The text is the same on each row but the attribute is the row number, so a row put back one
  // line off is noticed by its colour.
  for (int y = 2; y <= 24; ++y) s.WriteAt(1, y, static_cast<TextAttribute>(y), "under the panel");
  s.PlaceCursor(25, 15);
  const Screen::State before = s.Save();
  struct Scenario {
    const char* name;
    KeyCode first;
    std::vector<Event> events;
  } scenarios[] = {
      {"moving between drop-downs and leaving with Esc",
       key::kEnter,
       {key::kRight, key::kLeft, key::kRight, key::kEsc}},
      {"choosing an item", key::kEnter, {key::kRight, key::kEnter}},
      {"Right onto a title without drop-down", key::kEnter, {key::kRight, key::kRight, key::kEsc}},
  };
  for (const Scenario& sc : scenarios) {
    SCOPED_TRACE(sc.name);
    s.Restore(before);
    Run(sc.first, sc.events);
    // Rows 1 and 25 are left out because the bar and the status text stay there after the menu
    // ends.
    for (int y = 2; y <= 24; ++y) {
      for (int x = 1; x <= 80; ++x) ASSERT_EQ(s.At(x, y), before.cells.At(x, y)) << x << "," << y;
    }
    EXPECT_EQ(s.Cursor(), before.cursor);
  }
}

}  // namespace
}  // namespace bn
