/*
 * Windows are drawn over a painted background and the resulting screen is compared cell by cell,
 * or as a whole saved state. The expected picture for a move, resize or zoom comes from a fresh
 * window drawn straight at the final area, so traces left by the steps in between show up as
 * differences. Removal is checked against a state saved before the window was drawn. Keys and
 * clicks go straight to the window's handler, whose answer tells whether the event was handled,
 * ignored or meant closing.
 */
#include "WidgetFixture.h"
#include "platform/ui/Theme.h"
#include "platform/ui/Window.h"

namespace bn {
namespace {

using testing::RowsAre;
using testing::SameCells;
using testing::SameState;

// Corners are inclusive, so this is 31 columns by 11 rows. Within the limits below it has room for
// 5 steps left, 20 right, 2 up and 5 down, and the adjust cases count on these numbers.
constexpr Rect kArea{10, 5, 40, 15};
constexpr Rect kLimits{5, 3, 60, 20};

class WindowTest : public testing::WidgetTest {
 protected:
  WindowOptions Options(Rect area = kArea) {
    return WindowOptions{.area = area, .limits = kLimits, .title = " TITLE "};
  }
  // The screen a window drawn straight at `area` over the background gives:
  // what any move, resize or zoom that ends there must also give.
  CellGrid DrawnAt(const Rect& area) {
    // The whole state is saved, not just the cells, because drawing a window also changes the text
    // area and the cursor.
    const Screen::State before = GetScreen().Save();
    CellGrid result{Screen::kWidth, Screen::kHeight};
    {
      Window fresh(console, Options(area));
      fresh.Draw();
      // The copy has to be taken inside the block: the destructor of the window at the closing
      // brace takes it off the screen again.
      result = GetScreen();
    }
    GetScreen().Restore(before);
    return result;
  }
  // For keys whose answer does not matter to the test; where it does, the test calls HandleKey
  // itself.
  void Press(Window& window, std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) window.HandleKey(InputEvent{k});
  }
};

TEST_F(WindowTest, DrawMakesTheInsideTheTextAreaAndRemoveRestoresEverything) {
  PaintBackground();
  // The cursor is hidden before the state is saved and switched on inside the window later, so
  // removal must also bring back its visibility.
  GetScreen().CursorOff();
  const Screen::State before = GetScreen().Save();
  {
    Window window(console, Options());
    window.Draw();
    const Screen& s = GetScreen();
    const Theme& theme = kColourTheme;
    EXPECT_EQ(s.At(10, 5), (Cell{218, theme.windowFrame}));
    EXPECT_EQ(s.At(40, 15), (Cell{217, theme.windowFrame}));
    EXPECT_EQ(s.At(25, 10), (Cell{' ', theme.windowBody}));
    EXPECT_TRUE(RowsAre(s, 12, 5, {"[\xFE]"})) << "close mark from x1 + 2";
    EXPECT_EQ(s.At(13, 5).attr, theme.windowCloseMark);
    // The 7 characters of the title are centred in the 31 columns: 12 cells are left on each side,
    // so it starts at 10 + 12 = 22.
    EXPECT_TRUE(RowsAre(s, 22, 5, {" TITLE "}));
    EXPECT_EQ(s.At(22, 5).attr, theme.windowTitle);
    // The text area is the frame's area drawn in by one cell on every side, and the cursor starts
    // in its top left corner.
    EXPECT_EQ(s.TextArea(), (Rect{11, 6, 39, 14}));
    EXPECT_EQ(s.Cursor().x, 11);
    EXPECT_EQ(s.Cursor().y, 6);
    EXPECT_EQ(s.TextAttr(), before.textAttr) << "drawing keeps the text colour";

    // What the owner does inside must not survive the removal either.
    Screen& screen = GetScreen();
    screen.SetTextAttr(0x70);
    screen.Write("some text that wraps inside the window and scrolls it");
    screen.CursorOn();
    window.Remove();
    EXPECT_FALSE(window.IsDrawn());
    EXPECT_TRUE(SameState(before, GetScreen()));
  }
  EXPECT_TRUE(SameState(before, GetScreen())) << "the destructor of a removed window is quiet";
}

TEST_F(WindowTest, DestructorRemovesAWindowStillDrawn) {
  PaintBackground();
  const Screen::State before = GetScreen().Save();
  {
    Window window(console, Options());
    window.Draw();
  }
  EXPECT_TRUE(SameState(before, GetScreen()));
}

TEST_F(WindowTest, NestedWindowsComeOffInTurn) {
  PaintBackground();
  const Screen::State original = GetScreen().Save();
  Window first(console, Options());
  first.Draw();
  GetScreen().Write("first");
  // Saved after writing, so that taking off the second window must bring back the text and cursor
  // of the first, not just its frame.
  const Screen::State withFirst = GetScreen().Save();
  {
    // Overlaps the first window in columns 20 to 40 and rows 8 to 15. The inner block ends its
    // life first; windows have to come off in the reverse order of drawing for each to restore the
    // right screen.
    Window second(console, Options({20, 8, 55, 18}));
    second.Draw();
    GetScreen().Write("second");
  }
  EXPECT_TRUE(SameState(withFirst, GetScreen()));
  first.Remove();
  EXPECT_TRUE(SameState(original, GetScreen()));
}

TEST_F(WindowTest, F5ZoomsToTheLimitsAndBackToTheExactArea) {
  PaintBackground();
  // Both pictures are taken before the window under test is drawn, so they hold nothing but
  // background around the frame.
  const CellGrid atArea = DrawnAt(kArea);
  const CellGrid atLimits = DrawnAt(kLimits);
  Window window(console, Options());
  int redraws = 0;
  window.SetRedraw([&] { ++redraws; });
  window.Draw();
  EXPECT_EQ(window.HandleKey(InputEvent{key::kF5}), Window::KeyResult::kHandled);
  EXPECT_EQ(window.Area(), kLimits);
  EXPECT_TRUE(window.Zoomed());
  EXPECT_EQ(GetScreen().TextArea(), (Rect{6, 4, 59, 19}));
  EXPECT_TRUE(SameCells(atLimits, GetScreen()));
  Press(window, {key::kF5});
  EXPECT_EQ(window.Area(), kArea);
  EXPECT_FALSE(window.Zoomed());
  EXPECT_TRUE(SameCells(atArea, GetScreen())) << "no traces of the zoomed frame";
  // One Draw and two zooms have passed, yet two calls are expected: the owner's redraw must not
  // run for all three.
  EXPECT_EQ(redraws, 2);
}

// Each case: the mode key, arrows, and where the frame ends up.
struct AdjustCase {
  const char* scenario;
  KeyCode mode;
  std::vector<KeyCode> arrows;
  Rect expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AdjustCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const AdjustCase& c, std::ostream* os) {
  *os << c.scenario;
}

class WindowAdjustTest : public WindowTest, public ::testing::WithParamInterface<AdjustCase> {};

TEST_P(WindowAdjustTest, ArrowsMoveOrResizeWithinTheLimits) {
  const AdjustCase& c = GetParam();
  PaintBackground();
  const CellGrid expected = DrawnAt(c.expected);
  Window window(console, Options());
  window.Draw();
  Press(window, {c.mode});
  EXPECT_NE(window.CurrentMode(), Window::Mode::kNormal);
  // Checked before any arrow is sent, while the corner is still at the starting position. In
  // normal mode the same corner holds 218.
  EXPECT_EQ(GetScreen().At(kArea.x1, kArea.y1).ch, 201) << "the frame shows the mode";
  for (KeyCode k : c.arrows) {
    // An arrow that runs into a limit still counts as handled: of 9 presses of Left, 5 move the
    // frame and the other 4 change nothing.
    EXPECT_EQ(window.HandleKey(InputEvent{k}), Window::KeyResult::kHandled);
  }
  EXPECT_EQ(window.Area(), c.expected) << c.scenario;
  // The mode has to end before the cells are compared, since the expected picture shows a frame in
  // normal mode.
  Press(window, {key::kEnter});
  EXPECT_EQ(window.CurrentMode(), Window::Mode::kNormal);
  EXPECT_TRUE(SameCells(expected, GetScreen())) << c.scenario;
}

std::vector<KeyCode> Repeat(KeyCode k, int n) {
  // Parentheses choose the constructor that takes a count; braces would ask for a list of two
  // elements.
  return std::vector<KeyCode>(n, k);
}

// Moves keep the size of 31 by 11 and stop when an edge meets its limit; resizes keep the top left
// corner and shift the other two edges. Tests are named by index because the scenario texts
// contain spaces, which GoogleTest does not allow in names.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowAdjustTest,
    ::testing::Values(AdjustCase{"move one step each way",
                                 key::kCtrlF5,
                                 {key::kRight, key::kRight, key::kDown, key::kLeft},
                                 {11, 6, 41, 16}},
                      AdjustCase{"move stops at the left limit",
                                 key::kCtrlF5,
                                 Repeat(key::kLeft, 9),
                                 {5, 5, 35, 15}},
                      AdjustCase{"move stops at the bottom limit",
                                 key::kCtrlF5,
                                 Repeat(key::kDown, 9),
                                 {10, 10, 40, 20}},
                      AdjustCase{"move stops at the top and right limits",
                                 key::kCtrlF5,
                                 [] {
                                   // Up has room for 2 of its 5 steps (row 5 to 3) and Right for
                                   // 20 of its 30 (right edge 40 to 60), which gives {30, 3, 60,
                                   // 13}.
                                   auto keys = Repeat(key::kUp, 5);
                                   for (int i = 0; i < 30; ++i) keys.push_back(key::kRight);
                                   return keys;
                                 }(),
                                 {30, 3, 60, 13}},
                      AdjustCase{"resize grows to the limits",
                                 key::kAltF5,
                                 [] {
                                   auto keys = Repeat(key::kRight, 40);
                                   for (int i = 0; i < 9; ++i) keys.push_back(key::kDown);
                                   return keys;
                                 }(),
                                 {10, 5, 60, 20}},
                      AdjustCase{"resize shrinks to the minimum",
                                 key::kAltF5,
                                 [] {
                                   // More steps than the frame has columns or rows, so the minimum
                                   // must stop it. The expected corner subtracts 1 because both
                                   // edges belong to the frame.
                                   auto keys = Repeat(key::kLeft, 40);
                                   for (int i = 0; i < 20; ++i) keys.push_back(key::kUp);
                                   return keys;
                                 }(),
                                 {10, 5, 10 + Window::kMinWidth - 1, 5 + Window::kMinHeight - 1}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(WindowTest, EscEndsAModeAndOtherKeysEndItAndCountAsUsual) {
  PaintBackground();
  Window window(console, Options());
  window.Draw();
  Press(window, {key::kCtrlF5, key::kRight});
  EXPECT_EQ(window.HandleKey(InputEvent{key::kEsc}), Window::KeyResult::kHandled);
  EXPECT_EQ(window.CurrentMode(), Window::Mode::kNormal);
  EXPECT_EQ(window.Area(), (Rect{11, 5, 41, 15})) << "Esc keeps where the window went";
  Press(window, {key::kAltF5});
  // One key does two things here: it ends the resize and then acts as it would in normal mode.
  EXPECT_EQ(window.HandleKey(InputEvent{key::kF5}), Window::KeyResult::kHandled);
  EXPECT_EQ(window.CurrentMode(), Window::Mode::kNormal);
  EXPECT_EQ(window.Area(), kLimits) << "F5 ended the resize and zoomed";
}

TEST_F(WindowTest, ClickOnTheCloseMarkClosesOtherEventsAreNotTheWindows) {
  Window window(console, Options());
  window.Draw();
  // The mark is three cells wide, columns 12 to 14 of the top row. The clicks after the loop land
  // just right of it and just below it.
  for (int x = 12; x <= 14; ++x) {
    EXPECT_EQ(window.HandleKey(InputEvent{key::kMouseClick, x, 5}), Window::KeyResult::kClosed);
  }
  EXPECT_EQ(window.HandleKey(InputEvent{key::kMouseClick, 15, 5}), Window::KeyResult::kIgnored);
  EXPECT_EQ(window.HandleKey(InputEvent{key::kMouseClick, 13, 6}), Window::KeyResult::kIgnored);
  // Outside a mode the window leaves these keys to its owner, Esc and Enter included, although
  // both end a mode.
  for (KeyCode k : {key::kUp, key::kEnter, key::kEsc, key::kF10, KeyCode{'a'}}) {
    EXPECT_EQ(window.HandleKey(InputEvent{k}), Window::KeyResult::kIgnored) << k;
  }
  WindowOptions bare = Options();
  bare.closeMark = false;
  // Drawn on top of the first window at the same place. Locals are destroyed in reverse order, so
  // this one comes off first, as nesting requires.
  Window plain(console, bare);
  plain.Draw();
  EXPECT_EQ(GetScreen().At(13, 5).ch, 196);
  EXPECT_EQ(plain.HandleKey(InputEvent{key::kMouseClick, 13, 5}), Window::KeyResult::kIgnored);
}

TEST_F(WindowTest, MoveToKeepsTheFrameWithinItsLimits) {
  PaintBackground();
  Window window(console, Options());
  window.Draw();
  // The request has the right size but lies 20 columns and 5 rows beyond the limits, so the frame
  // is shifted back by that much instead of being cut.
  window.MoveTo({50, 15, 80, 25});
  EXPECT_EQ(window.Area(), (Rect{30, 10, 60, 20}));
  EXPECT_TRUE(SameCells(DrawnAt({30, 10, 60, 20}), GetScreen()));
}

TEST_F(WindowTest, MonochromeDisplaysGetTheMonochromeColours) {
  // The fixture's own terminal is a colour one, so this test needs a second terminal and console.
  // Both are declared before the window, which uses them until it is destroyed.
  ScriptedTerminal mono(false);
  Console monoConsole(mono);
  Window window(monoConsole, Options());
  window.Draw();
  EXPECT_EQ(monoConsole.GetScreen().At(10, 5).attr, kMonochromeTheme.windowFrame);
  EXPECT_EQ(monoConsole.GetScreen().At(20, 10).attr, kMonochromeTheme.windowBody);
}

}  // namespace
}  // namespace bn
