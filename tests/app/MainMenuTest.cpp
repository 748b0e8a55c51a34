/*
 * Runs the main menu on scripted keys and checks the command id it returns, the frames it shows
 * and its table of hot keys. A test queues keys on the terminal; Run then builds a new menu, hands
 * it a first key and checks that the queue was used up. Terminal and console last for the whole
 * test, so frames and screen contents carry over from one Run to the next, while the menu itself
 * starts afresh. The last test paints the main screen without a menu.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/MainMenu.h"
#include "app/MainScreen.h"
#include "platform/backend/ScriptedTerminal.h"
#include "platform/ui/Console.h"

namespace bn {
namespace {

class MainMenuTest : public ::testing::Test {
 protected:
  MainMenuTest() : console(terminal) {
    DrawMainScreen(console);
    // Set only after the background is drawn, so that the first frame kept is the menu's own.
    terminal.keepFrames = true;
  }

  // Runs a fresh main menu as the command loop does (Enter first) on the
  // scripted keys.
  MenuCommandId Run(std::initializer_list<KeyCode> keys, KeyCode first = key::kEnter) {
    // These keys go behind those the test has queued itself, which is why the table-driven tests
    // can call Run with an empty list.
    terminal.Keys(keys);
    const auto menu = BuildMainMenu(console);
    const MenuCommandId id = menu->Run(first, 0, 0);
    // A key left over means that the menu returned sooner than the test meant, and the next Run
    // would read it.
    EXPECT_EQ(terminal.Pending(), 0u);
    return id;
  }

  // Must stay declared before the console, which is constructed on it.
  ScriptedTerminal terminal;
  Console console;
};

// Builds the whole 80-column row, so a comparison also catches remains of an earlier text. Columns
// count from 1: a text for column 24 starts at index 23.
std::string StatusRow(int x, std::string_view text) {
  std::string row(80, ' ');
  row.replace(static_cast<std::size_t>(x - 1), text.size(), text);
  return row;
}

TEST_F(MainMenuTest, BarHoldsNineTitlesAtTheirColumns) {
  struct Title {
    int first, last;
    const char* text;
    int hotColumn;
  };
  const Title titles[] = {
      {2, 8, " Info  ", 3},        {9, 15, "  Add  ", 11},    {16, 25, "  Delete  ", 18},
      {26, 33, "  View  ", 28},    {34, 42, "  Print  ", 36}, {43, 52, "  Report  ", 45},
      {53, 63, "  Special  ", 55}, {64, 71, "  Help  ", 66},  {72, 77, "  Exit", 74},
  };
  // Esc as the first key needs no scripted ones; the bar is still on the screen after the menu has
  // returned, with its first title highlighted.
  Run({}, key::kEsc);
  const Screen& s = console.GetScreen();
  for (const Title& t : titles) {
    SCOPED_TRACE(t.text);
    EXPECT_EQ(s.Text(t.first, 1, t.last - t.first + 1), t.text);
    const bool highlighted = t.first == 2;
    for (int x = t.first; x <= t.last; ++x) {
      // An attribute is background * 16 + foreground: 31 is white on blue and 79 white on red, and
      // the hot letter's 30 and 78 are yellow on those same backgrounds.
      const TextAttribute want =
          x == t.hotColumn ? (highlighted ? 78 : 30) : (highlighted ? 79 : 31);
      EXPECT_EQ(s.At(x, 1).attr, want) << "column " << x;
    }
  }
  // The titles cover columns 2 to 77 without a gap, which leaves these four in the bar's plain
  // colour.
  for (int x : {1, 78, 79, 80}) EXPECT_EQ(s.At(x, 1), (Cell{' ', 31})) << x;
}

TEST_F(MainMenuTest, EachRunStartsWithTheInfoDropDownOpenOnItsFeatureItem) {
  Run({key::kEsc});
  const CellGrid& f = terminal.Frames().front();
  // " Bellnotes 3.0 features " is 24 long: the panel is 31 wide, 5 high.
  EXPECT_EQ(f.At(1, 2), (Cell{223, 23}));
  EXPECT_EQ(f.At(4, 2), (Cell{254, 27}));
  EXPECT_EQ(f.At(31, 2), (Cell{223, 23}));
  // The background's shade shows again right of column 31, and below in row 7, so the panel is no
  // larger than computed.
  EXPECT_EQ(f.At(32, 2), (Cell{176, 15}));
  EXPECT_EQ(f.Text(1, 3, 31), "             Menu              ");
  EXPECT_EQ(f.Text(1, 4, 31), std::string(31, '_'));
  EXPECT_EQ(f.Text(1, 5, 31), "    Bellnotes 3.0 features     ");
  EXPECT_EQ(f.At(4, 5).attr, 79);
  // The item's text begins with a blank at column 4, so its hot letter is at 5.
  EXPECT_EQ(f.At(5, 5), (Cell{'B', 78}));
  EXPECT_EQ(f.Text(1, 6, 31), std::string(31, ' '));
  EXPECT_EQ(f.At(1, 7), (Cell{176, 15}));
  // "Information on Bellnotes 3.0   " is 31 long: (80 - 31) / 2 = 24.
  EXPECT_EQ(f.RowText(25), StatusRow(24, "Information on Bellnotes 3.0   "));
  EXPECT_EQ(f.Text(19, 20, 38), "Press <F1> anytime to get On-Line Help");
}

TEST_F(MainMenuTest, StatusTextsOfTitlesAndItemsReplaceEachOther) {
  Run({key::kRight, key::kRight, key::kRight, key::kRight, key::kRight, key::kEsc});
  const auto& f = terminal.Frames();
  // One frame for the opening and one for each Right; Esc adds none. So f[n] is the screen after
  // the nth Right.
  ASSERT_EQ(f.size(), 6u);
  EXPECT_EQ(f[1].RowText(25), StatusRow(16, "Reminds you for X number of days               "));
  EXPECT_EQ(f[2].RowText(25), StatusRow(17, "Delete reminders only from X-DAYS category    "));
  EXPECT_EQ(f[5].RowText(25), StatusRow(11, "Create a report to screen or printer       "))
      << "Right from Print only highlights Report";
  EXPECT_EQ(f[5].At(45, 1), (Cell{'R', 78}));
  EXPECT_EQ(f[5].At(35, 2), (Cell{176, 15})) << "the Print drop-down is gone";
}

TEST_F(MainMenuTest, EffectiveAcceleratorsAreTheFirstPairOfEachCode) {
  const std::map<KeyCode, MenuCommandId> want = {
      {'A', 18}, {'B', 12}, {'D', 26}, {'E', 85}, {'H', 80}, {'I', 10},
      {'M', 23}, {'O', 21}, {'P', 50}, {'R', 60}, {'S', 65}, {'T', 69},
      {'V', 40}, {'W', 24}, {'X', 20}, {'Y', 22}, {'y', 67}};
  std::map<KeyCode, MenuCommandId> got;
  const auto menu = BuildMainMenu(console);
  // emplace keeps the first id of a code and ignores later ones, as a search from the front would:
  // the 41 pairs come down to 17 codes.
  for (const auto& [code, id] : menu->HotKeys()) got.emplace(code, id);
  EXPECT_EQ(got, want);
  EXPECT_EQ(menu->HotKeys().size(), 41u) << "every entry has a hot-key code";
  // Titles first: the first nine pairs are the bar's.
  const std::vector<MenuCommandId> bar = {10, 18, 26, 40, 50, 60, 65, 80, 85};
  for (std::size_t i = 0; i < bar.size(); ++i) EXPECT_EQ(menu->HotKeys()[i].second, bar[i]);
}

// An upper-case X is found among the hot keys and gives 20 even with Delete open, while a
// lower-case x picks the open drop-down's own item, 30. Lower-case y is itself one of the hot-key
// codes, so it gives 67 from Add and from Print.
TEST_F(MainMenuTest, AcceleratorsWorkFromAnyDropDown) {
  struct Case {
    const char* scenario;
    std::vector<KeyCode> keys;
    MenuCommandId want;
  };
  const Case cases[] = {
      {"Caps-Lock X in Delete adds an X-days entry", {key::kRight, key::kRight, 'X'}, 20},
      {"lower-case x in Delete is its X-days item", {key::kRight, key::kRight, 'x'}, 30},
      {"lower-case y in Add is system information", {key::kRight, 'y'}, 67},
      {"lower-case y in Print too", {key::kLeft, key::kLeft, key::kLeft, key::kLeft, 'y'}, 67},
      {"upper-case D is the Delete title, which has no handler", {'D'}, 26},
      {"Change date by its hot letter in Special", {key::Alt('S'), 'd'}, 68},
      {"upper-case B from the Special drop-down", {key::Alt('S'), 'B'}, 12},
      {"lower-case b in Info chooses its item", {'b'}, 12},
      {"lower-case letters of other drop-downs do nothing", {'v', 'e', key::kEnter}, 12},
      {"Right from Print highlights Report; Enter runs it",
       {key::kRight, key::kRight, key::kRight, key::kRight, key::kRight, key::kEnter},
       60},
      {"Help and Exit titles return their ids", {key::kLeft, key::kLeft, key::kEnter}, 80},
      {"Exit by Alt-E", {key::Alt('E')}, 85},
      {"Up on the first item of Add wraps to Daily", {key::kRight, key::kUp, key::kEnter}, 25},
      {"Esc in the View drop-down", {key::Alt('V'), key::kEsc}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    for (KeyCode k : c.keys) terminal.Key(k);
    EXPECT_EQ(Run({}), c.want);
  }
}

TEST_F(MainMenuTest, ItemsOfEachDropDownFollowTheClassOrder) {
  // Per title reached by Right from Info: the ids from its first item down.
  const std::vector<std::vector<MenuCommandId>> dropDowns = {
      {12},
      {20, 21, 22, 23, 24, 25},
      {30, 31, 32, 33, 34, 35, 36},
      {41, 42, 43, 44, 45, 46, 47},
      {51, 52, 53, 54, 55, 56, 57},
  };
  for (std::size_t title = 0; title < dropDowns.size(); ++title) {
    for (std::size_t item = 0; item < dropDowns[title].size(); ++item) {
      SCOPED_TRACE(testing::Message() << "title " << title << " item " << item);
      // Run's Enter opens Info on its first item, so the title counts the Rights and the item the
      // Downs: title 2, item 3 is two Rights and three Downs, and expects 33.
      for (std::size_t i = 0; i < title; ++i) terminal.Key(key::kRight);
      for (std::size_t i = 0; i < item; ++i) terminal.Key(key::kDown);
      terminal.Key(key::kEnter);
      EXPECT_EQ(Run({}), dropDowns[title][item]);
    }
  }
  const std::vector<MenuCommandId> special = {66, 67, 68, 69};
  for (std::size_t item = 0; item < special.size(); ++item) {
    // Reached by its own key, as Right from Print goes to Report, which only gets highlighted.
    terminal.Key(key::Alt('S'));
    for (std::size_t i = 0; i < item; ++i) terminal.Key(key::kDown);
    terminal.Key(key::kEnter);
    EXPECT_EQ(Run({}), special[item]) << item;
  }
}

TEST(MainScreenTest, PaintsTheShadeFieldBlueRowsAndTheHint) {
  ScriptedTerminal terminal;
  Console console(terminal);
  // Filled with a foreign character and colour first, so that a cell the painting leaves out is
  // noticed.
  console.GetScreen().FillArea(1, 1, 80, 25, 0x4E, 'x');
  DrawMainScreen(console);
  const Screen& s = console.GetScreen();
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) {
      Cell want = (y == 1 || y == 25) ? Cell{' ', 31} : Cell{176, 15};
      // The hint is 38 characters long, so x - 19 runs from 0 to 37.
      if (y == 20 && x >= 19 && x < 19 + 38) {
        want =
            Cell{static_cast<std::uint8_t>("Press <F1> anytime to get On-Line Help"[x - 19]), 31};
      }
      // Stops at the first wrong cell instead of reporting up to 2000 of them.
      ASSERT_EQ(s.At(x, y), want) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace bn
