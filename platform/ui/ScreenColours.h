/*
 * Names the text attribute bytes for fixed colour pairs, grouped by background, as compile-time
 * constants. attr::Make builds each pair, foreground first and background second. kBlink and kKeep
 * are not pairs: one is added to a pair, the other is a marker to test for before a colour is
 * written.
 */
#pragma once
// The attribute bytes the screens and the toolkit's themes use, named once by
// what they show: foreground + 16 x background, +128 blink. "White" is the
// bright white (15); the dim one is light grey (7).

#include "platform/screen/Cell.h"

namespace bn::screen_colour {

// This is bit 7, which no pair below sets, so it can be added to any of them: yellow on red is 14
// + 16 x 4 = 78, blinking 206.
inline constexpr TextAttribute kBlink = 128;

// Where a table's colour is 0, its text keeps the colours already on screen.
inline constexpr TextAttribute kKeep = 0;

// Its value is 0 + 16 x 0 = 0, the same byte as kKeep, so a table where 0 means keep cannot ask
// for black on black.
inline constexpr TextAttribute kBlackOnBlack = attr::Make(colour::kBlack, colour::kBlack);
inline constexpr TextAttribute kRedOnBlack = attr::Make(colour::kRed, colour::kBlack);
inline constexpr TextAttribute kCyanOnBlack = attr::Make(colour::kCyan, colour::kBlack);
inline constexpr TextAttribute kMagentaOnBlack = attr::Make(colour::kMagenta, colour::kBlack);
inline constexpr TextAttribute kLightGreyOnBlack = attr::Make(colour::kLightGrey, colour::kBlack);
inline constexpr TextAttribute kLightCyanOnBlack = attr::Make(colour::kLightCyan, colour::kBlack);
inline constexpr TextAttribute kLightRedOnBlack = attr::Make(colour::kLightRed, colour::kBlack);
inline constexpr TextAttribute kYellowOnBlack = attr::Make(colour::kYellow, colour::kBlack);
inline constexpr TextAttribute kWhiteOnBlack = attr::Make(colour::kWhite, colour::kBlack);

inline constexpr TextAttribute kCyanOnBlue = attr::Make(colour::kCyan, colour::kBlue);
inline constexpr TextAttribute kLightGreyOnBlue = attr::Make(colour::kLightGrey, colour::kBlue);
inline constexpr TextAttribute kLightCyanOnBlue = attr::Make(colour::kLightCyan, colour::kBlue);
inline constexpr TextAttribute kYellowOnBlue = attr::Make(colour::kYellow, colour::kBlue);
inline constexpr TextAttribute kWhiteOnBlue = attr::Make(colour::kWhite, colour::kBlue);

inline constexpr TextAttribute kYellowOnGreen = attr::Make(colour::kYellow, colour::kGreen);
inline constexpr TextAttribute kWhiteOnGreen = attr::Make(colour::kWhite, colour::kGreen);

inline constexpr TextAttribute kLightGreyOnRed = attr::Make(colour::kLightGrey, colour::kRed);
inline constexpr TextAttribute kLightCyanOnRed = attr::Make(colour::kLightCyan, colour::kRed);
inline constexpr TextAttribute kYellowOnRed = attr::Make(colour::kYellow, colour::kRed);
inline constexpr TextAttribute kWhiteOnRed = attr::Make(colour::kWhite, colour::kRed);

// Light grey (7) is the highest background used: 16 x 7 = 112, and even foreground 15 would give
// 127, which leaves the blink bit clear.
inline constexpr TextAttribute kBlackOnLightGrey = attr::Make(colour::kBlack, colour::kLightGrey);
inline constexpr TextAttribute kRedOnLightGrey = attr::Make(colour::kRed, colour::kLightGrey);
inline constexpr TextAttribute kDarkGreyOnLightGrey =
    attr::Make(colour::kDarkGrey, colour::kLightGrey);

}  // namespace bn::screen_colour
