/*
 * Runs a ListWindow on scripted keys and clicks, then checks its position, what it drew and that
 * the screen comes back. Input is queued before Run(), which reads it until an ending key or
 * click, so that one goes in last. Afterwards Shown() still holds the list as drawn, while
 * GetScreen() is already back to what lay beneath. With tagging the keys move a highlight bar and
 * the page follows it; without it they scroll the text and no bar appears. Screen cells count from
 * 1, but TopRow(), Highlighted() and LeftColumn() count from 0.
 */
#include <cstdio>

#include "WidgetFixture.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/Theme.h"

namespace bn {
namespace {

using testing::RowsAre;
using testing::SameState;

// A 40 x 12 frame: 10 rows of 38 columns inside (37 beside the tag mark).
constexpr Rect kArea{1, 1, 40, 12};
constexpr int kInsideHeight = 10;
constexpr int kInsideWidth = 38;
const Theme& kTheme = kColourTheme;

// The number is padded to at least three digits, not cut to three: 7 gives "row 007" and 100000
// gives "row 100000". The buffer fits the largest 32-bit count, as 4 + 10 characters and the
// ending zero make 15.
std::vector<std::string> NumberedRows(int count) {
  std::vector<std::string> rows;
  for (int i = 1; i <= count; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "row %03d", i);
    rows.emplace_back(text);
  }
  return rows;
}

class ListWindowTest : public testing::WidgetTest {
 protected:
  // Read-only unless tagging is asked for. The limits are the full 80 x 25 screen, which is the
  // size F5 zooms to.
  ListWindowOptions Options(bool tagging = false) {
    return ListWindowOptions{
        .title = " LIST ", .area = kArea, .limits = {1, 1, 80, 25}, .tagging = tagging};
  }
  // Runs a list over `rows` with `keys` and then Esc.
  KeyCode RunWith(ListWindow& list, const std::vector<std::string>& rows,
                  std::initializer_list<KeyCode> keys) {
    // The keys must be queued before Run(), which takes them from the script; the added Esc is
    // what lets it return.
    list.SetRows(rows);
    term.Keys(keys).Key(key::kEsc);
    return list.Run();
  }
};

TEST_F(ListWindowTest, ShowsRowsAndRestoresTheScreen) {
  PaintBackground();
  const Screen::State before = GetScreen().Save();
  ListWindow list(console, Options());
  const auto rows = NumberedRows(3);
  EXPECT_EQ(RunWith(list, rows, {}), key::kEsc);
  const Screen& shown = Shown();
  // The fourth, blank string shows that the row below the last entry is empty.
  EXPECT_TRUE(RowsAre(shown, 2, 2, {"row 001", "row 002", "row 003", "       "}));
  EXPECT_EQ(shown.At(2, 2).attr, kTheme.windowBody) << "read-only: no highlight bar";
  // Centred in the 40-column frame: (40 - 6) / 2 = 17 columns stand before the 6-character title,
  // so it starts at 18.
  EXPECT_TRUE(RowsAre(shown, 18, 1, {" LIST "}));
  EXPECT_FALSE(shown.Cursor().visible);
  EXPECT_TRUE(SameState(before, GetScreen()));
}

TEST_F(ListWindowTest, ATaggingListHighlightsItsFirstRow) {
  ListWindow list(console, Options(true));
  RunWith(list, NumberedRows(3), {});
  const Screen& shown = Shown();
  EXPECT_EQ(shown.At(2, 2).attr, kTheme.listHighlight);
  // The inside starts at column 2, so its last column is 38 + 1 = 39, far beyond the text "row
  // 001".
  EXPECT_EQ(shown.At(kInsideWidth + 1, 2).attr, kTheme.listHighlight) << "the whole row";
  EXPECT_EQ(shown.At(2, 3).attr, kTheme.windowBody);
}

// Each case: keys, then the row highlighted and the row at the top (from 1).
struct ScrollCase {
  const char* scenario;
  std::vector<KeyCode> keys;
  std::size_t highlighted, top;
};
// GoogleTest finds this by its name and argument type and prints the scenario for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const ScrollCase& c, std::ostream* os) {
  *os << c.scenario;
}

class ListScrollTest : public ListWindowTest, public ::testing::WithParamInterface<ScrollCase> {};

// The tagging list: the keys move its bar, the page follows the bar.
TEST_P(ListScrollTest, CursorAndPageKeysOverAHundredRows) {
  const ScrollCase& c = GetParam();
  const auto rows = NumberedRows(100);
  ListWindow list(console, Options(true));
  list.SetRows(rows);
  for (KeyCode k : c.keys) term.Key(k);
  term.Key(key::kF10);
  EXPECT_EQ(list.Run(), key::kF10);
  // The list counts rows from 0 and the table from 1.
  EXPECT_EQ(list.Highlighted() + 1, c.highlighted) << c.scenario;
  EXPECT_EQ(list.TopRow() + 1, c.top) << c.scenario;
  const Screen& shown = Shown();
  // Text starts at column 3 here because the tag mark takes column 2.
  EXPECT_EQ(shown.Text(3, 2, 7), rows[c.top - 1]) << c.scenario;
  // Row 1 of the page is at y = 2. For "Down past the page scrolls" this gives 2 + (13 - 4) = 11,
  // the last inside row.
  const int y = 2 + static_cast<int>(c.highlighted - c.top);
  EXPECT_EQ(shown.At(3, y).attr, kTheme.listHighlight) << c.scenario;
}

// Parentheses make n the number of elements; in braces it would be taken as the first element.
std::vector<KeyCode> Times(int n, KeyCode k) {
  return std::vector<KeyCode>(n, k);
}

// With 100 rows and 10 on a page the last top row is 91. Twelve Downs put the bar on 13, and the
// page moves just far enough to show it: 13 - 10 + 1 = 4. PgUp from the end takes 10 from both
// numbers, 100 to 90 and 91 to 81. Two PgDns lead to 21 at the top, so three Ups pull the page
// back along with the bar to 18.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListScrollTest,
    ::testing::Values(
        ScrollCase{"Up at the first row stays", {key::kUp}, 1, 1},
        ScrollCase{"Down moves inside the page", Times(3, key::kDown), 4, 1},
        ScrollCase{"Down past the page scrolls", Times(12, key::kDown), 13, 4},
        ScrollCase{"PgDn moves a window height", {key::kPgDn}, 11, 11},
        ScrollCase{"PgDn stops at the last page", Times(20, key::kPgDn), 100, 91},
        ScrollCase{"Ctrl-PgDn goes to the last page", {key::kCtrlPgDn}, 100, 91},
        ScrollCase{"Down at the last row stays", {key::kCtrlPgDn, key::kDown}, 100, 91},
        ScrollCase{"PgUp from the last page", {key::kCtrlPgDn, key::kPgUp}, 90, 81},
        ScrollCase{"Up above the page scrolls back",
                   {key::kPgDn, key::kPgDn, key::kUp, key::kUp, key::kUp},
                   18,
                   18},
        ScrollCase{"Ctrl-PgUp goes to the first row", {key::kCtrlPgDn, key::kCtrlPgUp}, 1, 1}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A read-only list (help, views): the same keys scroll the text itself, one
// line or one window height, and nothing is highlighted.
TEST_F(ListWindowTest, ReadOnlyListScrollsTheTextOverAHundredRows) {
  const auto rows = NumberedRows(100);
  struct Case {
    const char* scenario;
    std::vector<KeyCode> keys;
    std::size_t top;  // from 1
  };
  // Here a key acts on the top row directly, so one Down already scrolls, and 200 of them stop at
  // 91, where row 100 is on the bottom line. Two PgDns and two Ups give 1 + 20 - 2 = 19.
  const Case cases[] = {
      {"Up at the top stays", {key::kUp}, 1},
      {"Down scrolls one line", Times(3, key::kDown), 4},
      {"Down stops at the last page", Times(200, key::kDown), 91},
      {"PgDn scrolls a window height", {key::kPgDn}, 11},
      {"PgDn stops at the last page", Times(20, key::kPgDn), 91},
      {"Ctrl-PgDn goes to the last page", {key::kCtrlPgDn}, 91},
      {"PgUp from the last page", {key::kCtrlPgDn, key::kPgUp}, 81},
      {"Up scrolls back one line", {key::kPgDn, key::kPgDn, key::kUp, key::kUp}, 19},
      {"Ctrl-PgUp goes to the first line", {key::kCtrlPgDn, key::kCtrlPgUp}, 1},
  };
  for (const Case& c : cases) {
    // A fresh list for each case, so that no scroll position carries over from the case before.
    ListWindow list(console, Options());
    list.SetRows(rows);
    for (KeyCode k : c.keys) term.Key(k);
    term.Key(key::kF10);
    EXPECT_EQ(list.Run(), key::kF10);
    EXPECT_EQ(list.TopRow() + 1, c.top) << c.scenario;
    const Screen& shown = Shown();
    EXPECT_EQ(shown.Text(2, 2, 7), rows[c.top - 1]) << c.scenario;
    // The bottom line, y = 11, is nine rows below the top one: index (top - 1) + 9 = top + 8. At
    // top 91 that is rows[99], the last row.
    EXPECT_EQ(shown.Text(2, 11, 7), rows[c.top + 8]) << c.scenario << ": a full page";
    for (int y = 2; y <= 11; ++y) {
      EXPECT_EQ(shown.At(2, y).attr, kTheme.windowBody) << c.scenario << ", row " << y;
    }
  }
  // Fewer rows than the window holds: nothing to scroll.
  ListWindow shortList(console, Options());
  const auto few = NumberedRows(4);
  RunWith(shortList, few, {key::kDown, key::kPgDn, key::kCtrlPgDn});
  EXPECT_EQ(shortList.TopRow(), 0u);
}

TEST_F(ListWindowTest, LeftRightHomeEndScrollToTheLongestRowsEnd) {
  // The longest row has 60 + 10 = 70 characters, so End stops at 70 - 38 = 32. The digits at its
  // end make the right edge easy to recognise.
  std::vector<std::string> rows = {"short", std::string(60, '.') + "0123456789", "x"};
  struct Case {
    std::vector<KeyCode> keys;
    std::size_t left;
  };
  const Case cases[] = {
      {{key::kLeft}, 0},
      {Times(3, key::kRight), 3},
      {{key::kEnd}, 70 - kInsideWidth},
      {{key::kEnd, key::kRight}, 70 - kInsideWidth},
      {{key::kEnd, key::kLeft}, 70 - kInsideWidth - 1},
      {{key::kEnd, key::kHome}, 0},
  };
  for (const Case& c : cases) {
    ListWindow list(console, Options());
    list.SetRows(rows);
    for (KeyCode k : c.keys) term.Key(k);
    term.Key(key::kEsc);
    list.Run();
    EXPECT_EQ(list.LeftColumn(), c.left) << c.keys.size() << " keys";
    // The largest offset is 32 and 32 + 38 = 70, so the slice is a full 38 characters in each
    // case.
    const std::string expected = rows[1].substr(c.left, kInsideWidth);
    EXPECT_TRUE(RowsAre(Shown(), 2, 3, {expected}));
  }
  // At the right end the row's last character stands at the right edge.
  ListWindow list(console, Options());
  RunWith(list, rows, {key::kEnd});
  EXPECT_EQ(Shown().At(kInsideWidth + 1, 3).ch, '9');
  // "short" has 5 characters and 32 are scrolled off to the left, so nothing of it remains.
  EXPECT_TRUE(RowsAre(Shown(), 2, 2, {std::string(kInsideWidth, ' ')})) << "short row gone";
}

TEST_F(ListWindowTest, TaggingKeysToggleMoveDownAndMarkTheRows) {
  const auto rows = NumberedRows(4);
  ListWindow list(console, Options(true));
  // Enter tags row 1 and moves to 2, Space tags row 2 and moves to 3, Down skips row 3, and Enter
  // tags row 4, where there is no further row to move to.
  RunWith(list, rows, {key::kEnter, key::kSpace, key::kDown, key::kEnter});
  EXPECT_EQ(list.Tags(), (std::vector<char>{1, 1, 0, 1}));
  EXPECT_EQ(list.Highlighted(), 3u) << "stays on the last row";
  const Screen& shown = Shown();
  // Three looks of the mark column: tagged, untagged (a blank in the body colour) and tagged under
  // the bar. The tagged colour covers the row's text as well as its mark.
  EXPECT_EQ(shown.At(2, 2), (Cell{251, kTheme.listTagged}));
  EXPECT_TRUE(RowsAre(shown, 3, 2, {"row 001"}));
  EXPECT_EQ(shown.At(3, 2).attr, kTheme.listTagged);
  EXPECT_EQ(shown.At(2, 4), (Cell{' ', kTheme.windowBody}));
  EXPECT_EQ(shown.At(2, 5), (Cell{251, kTheme.listTaggedHighlight}));

  // Untagging the last row keeps the highlight there.
  ListWindow again(console, Options(true));
  // On the last row Enter does not move on, so the second Enter hits the same row and takes the
  // tag off again.
  RunWith(again, rows, {key::kCtrlPgDn, key::kEnter, key::kEnter});
  EXPECT_EQ(again.Tags(), (std::vector<char>{0, 0, 0, 0}));
  EXPECT_FALSE(again.Tagged(3));
  EXPECT_FALSE(again.Tagged(99)) << "beyond the rows nothing is tagged";
}

TEST_F(ListWindowTest, AltTTagsAllAndAltUClearsAll) {
  const auto rows = NumberedRows(100000);
  ListWindow list(console, Options(true));
  RunWith(list, rows, {key::Alt('T'), key::kCtrlPgDn});
  EXPECT_TRUE(std::all_of(list.Tags().begin(), list.Tags().end(), [](char t) { return t; }));
  EXPECT_EQ(Shown().Text(3, 11, 10), "row 100000");
  EXPECT_EQ(Shown().At(2, 11), (Cell{251, kTheme.listTaggedHighlight}));
  // Alt-U comes last, so the result must be all clear whichever tags the earlier run and the first
  // two keys left.
  RunWith(list, rows, {key::kEnter, key::Alt('T'), key::Alt('U')});
  EXPECT_TRUE(std::none_of(list.Tags().begin(), list.Tags().end(), [](char t) { return t; }));
}

TEST_F(ListWindowTest, ReadOnlyListIgnoresTaggingKeys) {
  const auto rows = NumberedRows(3);
  ListWindow list(console, Options(false));
  RunWith(list, rows, {key::kEnter, key::kSpace, key::Alt('T')});
  // A read-only list still keeps one zero per row, so Tags() has as many elements as there are
  // rows in both modes.
  EXPECT_EQ(list.Tags(), (std::vector<char>{0, 0, 0}));
  EXPECT_EQ(list.Highlighted(), 0u);
  EXPECT_TRUE(RowsAre(Shown(), 2, 2, {"row 001"})) << "no mark column";
}

TEST_F(ListWindowTest, EndsOnF10EscAndTheWindowClosedCodes) {
  PaintBackground();
  // Saved once for all the cases: each list has to put the screen back fully, or the next case
  // would fail too.
  const Screen::State before = GetScreen().Save();
  const auto rows = NumberedRows(3);
  struct Case {
    const char* scenario;
    InputEvent last;
    KeyCode result;
  };
  const Case cases[] = {
      {"F10", {key::kF10}, key::kF10},
      {"Esc", {key::kEsc}, key::kEsc},
      {"the code 600", {key::kWindowClosed}, key::kWindowClosed},
      {"a click on the close mark", {key::kMouseClick, 4, 1}, key::kWindowClosed},
  };
  for (const Case& c : cases) {
    ListWindow list(console, Options(true));
    list.SetRows(rows);
    // The click at (30, 20) lies below the window, which ends at row 12.
    term.Key(key::kDown).Key('q').Click(30, 20);  // keys that do not end it
    if (c.last.code == key::kMouseClick) {
      term.Click(c.last.x, c.last.y);
    } else {
      term.Key(c.last.code);
    }
    EXPECT_EQ(list.Run(), c.result) << c.scenario;
    // Nothing left over proves that the last event ended the list, not one of the three before it.
    EXPECT_EQ(term.Pending(), 0u) << c.scenario;
    EXPECT_TRUE(SameState(before, GetScreen())) << c.scenario;
  }
}

TEST_F(ListWindowTest, F5ZoomsTheListAndBackRepaintingTheRows) {
  const auto rows = NumberedRows(30);
  ListWindow list(console, Options());
  RunWith(list, rows, {key::kF5});
  // Zoomed, the inside covers y = 2 to 24, which is 23 rows, so row 023 is on the last one. After
  // the second F5 it is 10 rows again and row 010 is at y = 11.
  EXPECT_EQ(Shown().At(80, 25).ch, 217) << "frame at the limits";
  EXPECT_TRUE(RowsAre(Shown(), 2, 24, {"row 023"}));
  ListWindow back(console, Options());
  RunWith(back, rows, {key::kF5, key::kF5});
  EXPECT_EQ(Shown().At(40, 12).ch, 217);
  EXPECT_TRUE(RowsAre(Shown(), 2, 11, {"row 010"}));
  EXPECT_EQ(Shown().At(80, 25).ch, ' ') << "no trace of the zoomed frame";
}

TEST_F(ListWindowTest, MouseSelectsRowsAndStepsOnTheScrollBar) {
  const auto rows = NumberedRows(50);
  ListWindow list(console, Options(true));
  list.SetRows(rows);
  term.Click(5, 6);                    // row 5
  // Traced from 0: the click at y = 6 selects index 4, the arrow moves one row to 5, and the track
  // adds a page of 10, which makes 15.
  term.Click(kArea.x2, kArea.y2 - 1);  // the bar's down arrow
  term.Click(kArea.x2, kArea.y2 - 2);  // the track below the thumb: a page
  term.Key(key::kEsc);
  list.Run();
  EXPECT_EQ(list.Highlighted(), 5u + kInsideHeight);

  // In a read-only list a row is not chosen; the bar scrolls the text.
  ListWindow readOnly(console, Options());
  readOnly.SetRows(rows);
  term.Click(5, 6);
  // The click on the row changes nothing, so the arrow takes the top row from 0 to 1 and the track
  // takes it to 11.
  term.Click(kArea.x2, kArea.y2 - 1);
  term.Click(kArea.x2, kArea.y2 - 2);
  term.Key(key::kEsc);
  readOnly.Run();
  EXPECT_EQ(readOnly.TopRow(), 1u + kInsideHeight);
  EXPECT_EQ(Shown().At(5, 6).attr, kTheme.windowBody);
}

TEST_F(ListWindowTest, AHookMayOpenAnotherListOverTheRunningOne) {
  const auto rows = NumberedRows(20);
  const auto other = NumberedRows(2);
  ListWindow list(console, Options());
  list.SetRows(rows);
  Screen::State underSecond;
  bool opened = false;
  console.SetKeyHook([&](KeyCode& code) {
    if (code != key::kF1 || opened) return;
    // Set before the inner Run(), so that a later F1 cannot open another list from within the
    // hook.
    opened = true;
    underSecond = GetScreen().Save();
    ListWindow second(console, ListWindowOptions{.area = {10, 5, 50, 15}});
    second.SetRows(other);
    second.Run();
    // Compared while the second list still exists: Run() itself must restore the screen, not the
    // destructor.
    EXPECT_TRUE(SameState(underSecond, GetScreen()));
  });
  // The first Esc is read by the inner list. The outer one gets the Down on either side of it, so
  // its top row ends at 2.
  term.Keys({key::kDown, key::kF1, key::kEsc, key::kDown, key::kEsc});
  list.Run();
  EXPECT_EQ(list.TopRow(), 2u) << "F1 and the inner Esc did nothing to the outer list";
}

}  // namespace
}  // namespace bn
