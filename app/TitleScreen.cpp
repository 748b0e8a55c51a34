/*
 * Runs the opening title: a framed page rises over a blacked-out screen, the texts are written on
 * it, and one input ends it. On a colour display the version banner flickers until a key is
 * waiting. The random seed is a parameter, with an overload that picks one itself.
 */
#include "app/TitleScreen.h"

#include <random>

#include "platform/ui/Console.h"
#include "platform/ui/DisplayPage.h"
#include "platform/ui/ScreenColours.h"

namespace bn {
namespace {

constexpr TextAttribute kBlack = screen_colour::kBlackOnBlack;
constexpr TextAttribute kWhite = screen_colour::kWhiteOnBlack;
constexpr TextAttribute kLightCyan = screen_colour::kLightCyanOnBlack;
constexpr int kRiseSteps = 25;
constexpr int kStepMs = 50;

struct TitleText {
  int x, y;
  TextAttribute colour;
  const char* text;
};

constexpr TitleText kTexts[] = {
    {35, 5, kLightCyan, "BELLNOTES"},
    {20, 10, kWhite, "               Version:"},
    // The version banner, a large 3.0 in asterisks.
    {20, 12, kWhite, "        *******       ******"},
    {20, 13, kWhite, "               *     *      *"},
    {20, 14, kWhite, "              *     *        *"},
    {20, 15, kWhite, "          ****      *        *"},
    {20, 16, kWhite, "              *     *        *"},
    {20, 17, kWhite, "               *    *        *"},
    {20, 18, kWhite, "        *     *      *      *"},
    {20, 19, kWhite, "         *****    *   ******"},
};
constexpr const char* kPressAnyKey = "Press any key to continue";
constexpr int kPressAnyKeyRow = 25;

// The flicker recolours whole columns of the banner.
constexpr int kBannerFirstColumn = 20;
// The widest banner rows, such as row 14, are 30 characters long and so fill columns 20 to 49.
constexpr int kBannerColumns = 30;  // 20 + 0..29
constexpr int kBannerTop = 12;
constexpr int kBannerBottom = 19;
constexpr int kColumnsPerStep = 3;
// Light blue, light green, light cyan, light red, light magenta, yellow.
constexpr int kFirstFlickerColour = 9;
// Added to the first colour as 0 to 5, giving attributes 9 to 14, which all keep the black
// background.
constexpr int kFlickerColours = 6;

// Recolours three random columns per step in one shared colour. Columns are never reset, so
// colours build up across the banner, and the same column may be drawn twice in a step. The body
// runs at least once, even if a key is already waiting.
void Flicker(Console& console, std::uint32_t seed) {
  std::minstd_rand random(seed);
  std::uniform_int_distribution<int> column(0, kBannerColumns - 1);
  std::uniform_int_distribution<int> colour(0, kFlickerColours - 1);
  Screen& s = console.GetScreen();
  do {
    s.CursorOff();
    // The order of draws, column, colour, then two more columns, decides what a given seed shows.
    const int c1 = kBannerFirstColumn + column(random);
    const auto k = static_cast<TextAttribute>(kFirstFlickerColour + colour(random));
    s.SetAttrArea(c1, kBannerTop, c1, kBannerBottom, k);
    for (int n = 1; n < kColumnsPerStep; ++n) {
      const int c = kBannerFirstColumn + column(random);
      s.SetAttrArea(c, kBannerTop, c, kBannerBottom, k);
    }
    console.Pause(kStepMs);
  } while (!console.KeyWaiting());
}

}  // namespace

void ShowTitleScreen(Console& console, std::uint32_t seed) {
  Screen& s = console.GetScreen();
  s.CursorOff();
  s.FillArea(1, 1, Screen::kWidth, Screen::kHeight, kBlack, ' ');

  DisplayPage page(Screen::kWidth, Screen::kHeight, kWhite);
  page.DrawBox(1, 1, Screen::kWidth, Screen::kHeight, kWhite, LineStyle::kSingle);
  // Only the frame is on the page at this point; the texts are written straight to the screen
  // after the rise.
  ShowRisingFromBottom(console, page, kRiseSteps, kStepMs);

  for (const TitleText& t : kTexts) s.WriteAt(t.x, t.y, t.colour, t.text);
  s.WriteCentred(kPressAnyKeyRow, kWhite, kPressAnyKey);

  if (console.IsColourDisplay()) Flicker(console, seed);
  // Flicker only checks for a key and reads none, so the input is read here. Without colour this
  // call does all the waiting.
  console.GetInput();
}

void ShowTitleScreen(Console& console) {
  std::random_device source;
  // A new seed for each call, so the flicker normally differs between runs.
  ShowTitleScreen(console, source());
}

}  // namespace bn
