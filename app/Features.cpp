/*
 * Shows the feature list as a red text page larger than its window, so the reader scrolls through
 * it. The text is first written to an off-screen DisplayPage; then the real screen gets a shaded
 * field, a blank strip and three key hints, and a ScrollWindow over the page runs until it
 * returns. Page text and hints are both tables of positioned strings, written by the same kind of
 * loop. The cursor is off from start to finish and is switched on again at the end.
 */
#include "app/Features.h"

#include "platform/ui/Console.h"
#include "platform/ui/DisplayPage.h"
#include "platform/ui/ScreenColours.h"
#include "platform/ui/ScrollWindow.h"

namespace bn {
namespace {

// The last text line is on row 33, so rows 34 to 45 are spare room for more lines before the
// height has to grow.
constexpr int kPageWidth = 80;
constexpr int kPageHeight = 45;
constexpr TextAttribute kPageColour = screen_colour::kLightGreyOnRed;
constexpr TextAttribute kHeadingColour = screen_colour::kLightCyanOnRed;
constexpr TextAttribute kKeepColour = screen_colour::kKeep;

// One string with its column x and row y. In kPage these are positions on the off-screen page; in
// kHints they are positions on the screen itself.
struct PageLine {
  int x, y;
  TextAttribute colour;
  const char* text;
};

constexpr int kBodyColumn = 5;
// Rows 2, 18 and 32 have no entry and so stay empty as separators. A body string starts at column
// 5, which leaves it 76 characters up to column 80.
constexpr PageLine kPage[] = {
    {1, 1, kHeadingColour, "             BELLNOTES 3.0 FEATURES"},
    {kBodyColumn, 3, kKeepColour,
     "- An Online Help Menu that can be brought up to screen ANYTIME!"},
    {kBodyColumn, 4, kKeepColour, "- Built-in holidays for the file, OUTFILE"},
    {kBodyColumn, 5, kKeepColour, "- An improved companion command lists the reminders due on any"},
    {kBodyColumn, 6, kKeepColour, "   day straight from the shell, and can print them out."},
    {kBodyColumn, 7, kKeepColour, "- Compatible for most monitor types! (CGA/EGA/VGA/HERC/...)"},
    {kBodyColumn, 8, kKeepColour, "- A new and colorful menu-driven that can be used by "},
    {kBodyColumn, 9, kKeepColour, "  a Microsoft-compatible mouse."},
    {kBodyColumn, 10, kKeepColour, "- A new and improved interface for all menu options."},
    {kBodyColumn, 11, kKeepColour, "- Now, there are 6 different classes of reminders:"},
    {kBodyColumn, 12, kKeepColour, "  (* new *) 1) X-DAYS   - Reminds you X-days"},
    {kBodyColumn, 13, kKeepColour, "            2) ONE-TIME - Reminds you once"},
    {kBodyColumn, 14, kKeepColour, "            3) YEARLY   - Reminds you yearly"},
    {kBodyColumn, 15, kKeepColour, "            4) MONTHLY  - Reminds you monthly"},
    {kBodyColumn, 16, kKeepColour, "            5) WEEKLY   - Reminds you weekly"},
    {kBodyColumn, 17, kKeepColour, "            6) DAILY    - Reminds you daily"},
    {kBodyColumn, 19, kKeepColour, "- Other menu options include VIEWING,DELETING, and PRINTING"},
    {kBodyColumn, 20, kKeepColour, "  entries from individual classes or from ALL classes."},
    {kBodyColumn, 21, kKeepColour, "- Create an instant report (query) of reminders for any day, "},
    {kBodyColumn, 22, kKeepColour, "  for any length of time that can be viewed on your screen"},
    {kBodyColumn, 23, kKeepColour, "  and/or printed out. "},
    {kBodyColumn, 24, kKeepColour, "- Has a new menu for printer options which include: "},
    {kBodyColumn, 25, kKeepColour, "    condensed,near letter quality, double print, "},
    {kBodyColumn, 26, kKeepColour, "    right/left margin and page length."},
    {kBodyColumn, 27, kKeepColour, "- Can change time and date."},
    {kBodyColumn, 28, kKeepColour, "- Give you general information about your system. "},
    {kBodyColumn, 29, kKeepColour, "- All entries viewed and printed are in ASCENDING order!"},
    {kBodyColumn, 30, kKeepColour,
     "  BELLNOTES 3.0 has been greatly improved in terms of easiness, "},
    {kBodyColumn, 31, kKeepColour, "  mouse-use, menu-options and the overall feel and look."},
    {1, 33, kHeadingColour,
     "  Hope you find this program easy to use since that is its main purpose!"},
};

constexpr TextAttribute kScreenColour = screen_colour::kWhiteOnBlack;
constexpr std::uint8_t kLightShade = 176;
// Last shaded row. The blank strip starts one row below it, at 22, and has to include every row
// used in kHints.
constexpr int kFieldBottom = 21;
constexpr int kHintColumn = 10;
constexpr PageLine kHints[] = {
    {kHintColumn, 23, kScreenColour, " - Press <ESC> to return to MAIN MENU."},
    {kHintColumn, 24, kScreenColour, " - To scroll up or down, use <up> and <down> keys."},
    {kHintColumn, 25, kScreenColour, " - Press <F5> to expand or contrast window."},
};

// The window never covers the hint lines.
constexpr Rect kWindowArea{4, 2, 77, 19};
// Row 22 is the lowest row allowed, directly above the first hint on row 23. Moving the hints up
// means lowering this bottom edge as well.
constexpr Rect kWindowLimits{1, 1, 80, 22};

}  // namespace

void ShowFeatures(Console& console) {
  Screen& s = console.GetScreen();
  s.CursorOff();

  // Declared outside the window's block below, so the page outlives the window built on it.
  DisplayPage page(kPageWidth, kPageHeight, kPageColour);
  for (const PageLine& line : kPage) page.WriteAt(line.x, line.y, line.colour, line.text);

  // The two fills meet at rows 21 and 22 without gap or overlap. They come before the hints, which
  // the second fill would otherwise wipe out.
  s.FillArea(1, 1, Screen::kWidth, kFieldBottom, kScreenColour, kLightShade);
  s.FillArea(1, kFieldBottom + 1, Screen::kWidth, Screen::kHeight, kScreenColour, ' ');
  for (const PageLine& hint : kHints) s.WriteAt(hint.x, hint.y, hint.colour, hint.text);

  {
    // The block ends the window's lifetime before the cursor is switched on again.
    ScrollWindowOptions options;
    options.area = kWindowArea;
    options.limits = kWindowLimits;
    options.frame = LineStyle::kSingle;
    ScrollWindow window(console, page, options);
    window.Run();
  }
  s.CursorOn();
}

}  // namespace bn
