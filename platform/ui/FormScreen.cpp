/*
 * Draws the fixed parts of a form screen, gives a form its movement keys and shows messages in the
 * box at the foot. DrawFormFrame comes first, because its box fills the whole screen and would
 * wipe out what the other drawing functions put there. Date and time are read from the clock once,
 * at drawing, and stand still until the header is drawn again. Drawing changes the console's
 * screen in memory; ShowFormMessage brings it to the terminal by waiting for a key.
 */
#include "platform/ui/FormScreen.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/Clock.h"
#include "platform/ui/ScreenColours.h"

namespace bn {
namespace {

constexpr TextAttribute kBorderColour = screen_colour::kWhiteOnBlue;
constexpr TextAttribute kInsideColour = screen_colour::kYellowOnBlue;
constexpr TextAttribute kFieldBoxColour = screen_colour::kLightGreyOnRed;
constexpr TextAttribute kLineColour = screen_colour::kWhiteOnBlue;
constexpr TextAttribute kHeaderColour = screen_colour::kYellowOnBlue;
constexpr TextAttribute kMessageColour = screen_colour::kYellowOnBlue;
constexpr Rect kFieldBox{2, 5, 79, 15};
constexpr int kMessageLineRow = 23;
constexpr int kMessageHeadingRow = 22;
constexpr const char* kMessageHeading = "MESSAGE BOX";
constexpr int kDateX = 5, kTimeX = 65, kHeaderRow = 3;
constexpr int kMessageX = 10, kMessageY = 24;
constexpr int kErrorBeepHz = 220, kErrorBeepMs = 300;
constexpr const char* kCheckEntries = " ** ERROR **, CHECK ENTRIES!";
// The length of kCheckEntries, leading space included; a smaller number would leave the end of the
// message standing.
constexpr int kCheckEntriesWidth = 28;

const std::vector<std::pair<KeyCode, FormAction>> kFormKeys = {
    {key::kF10, FormAction::kFinish},
    {key::kDown, FormAction::kNextItem},
    {key::kUp, FormAction::kPreviousItem},
    {key::kEsc, FormAction::kEscape},
};
const std::pair<KeyCode, FormAction> kHotKeys[] = {
    {key::kLeft, FormAction::kPreviousItem},
    {key::kRight, FormAction::kNextItem},
};

}  // namespace

void DrawFormFrame(Screen& screen, std::string_view title) {
  screen.TitledBox(1, 1, Screen::kWidth, Screen::kHeight, LineStyle::kDouble, kBorderColour,
                   kInsideColour, kInsideColour, title);
}

void DrawFormHeaderAndMessageBox(Context& context) {
  Screen& screen = context.console.GetScreen();
  screen.HorizLine(2, 79, kMessageLineRow, kLineColour, LineStyle::kSingle);
  screen.WriteCentred(kMessageHeadingRow, kLineColour, kMessageHeading);
  screen.WriteAt(kDateX, kHeaderRow, kHeaderColour, LongDateText(TodayJulian(context.clock)));
  screen.WriteAt(kTimeX, kHeaderRow, kHeaderColour, CurrentTimeText(context.clock));
}

void DrawFormScreenParts(Context& context) {
  context.console.GetScreen().FillBox(kFieldBox.x1, kFieldBox.y1, kFieldBox.x2, kFieldBox.y2,
                                      kFieldBoxColour, LineStyle::kSingle);
  DrawFormHeaderAndMessageBox(context);
}

void SetFormScreenKeys(InputForm& form) {
  // Replaces the default table, so Tab and Shift-Tab are no longer control keys; the hot keys are
  // added, so a second call would add them twice.
  form.SetControlKeys(kFormKeys);
  for (const auto& [code, action] : kHotKeys) form.AddHotKey(code, action);
}

void ErrorBeep(Console& console) {
  console.Tone(kErrorBeepHz, kErrorBeepMs);
}

void ShowFormMessage(Console& console, std::string_view text, int width) {
  Screen& screen = console.GetScreen();
  screen.WriteAt(kMessageX, kMessageY, kMessageColour, text);
  // ReadKeyDirect shows the screen before it waits, so the message needs no refresh of its own;
  // the blanks written afterwards appear with the next one.
  console.ReadKeyDirect();
  screen.WriteAt(kMessageX, kMessageY, kMessageColour,
                 std::string(static_cast<std::size_t>(std::max(0, width)), ' '));
}

void ShowCheckEntries(Console& console) {
  ShowFormMessage(console, kCheckEntries, kCheckEntriesWidth);
}

}  // namespace bn
