/*
 * Holds the colours widgets draw with, one attribute per role, in two constant tables. ThemeFor
 * picks a table from a single flag, the one Terminal::IsColourDisplay answers, so a widget asks
 * for a role and never tests the display itself. Window copies its colours out of the table when
 * it is constructed, while form items are handed the theme on each Draw. A new role needs a value
 * in both tables.
 */
#pragma once
// The toolkit's default colours by role. Widgets ask the theme for their
// attribute bytes; the program's own screens name theirs from the same table
// of screen colours. One scheme for colour displays, one for monochrome.

#include "platform/screen/Cell.h"
#include "platform/ui/ScreenColours.h"

namespace bn {

// The tables below name their fields in declaration order, as C++ requires of designated
// initialisers, so moving a field here means moving it in both tables. A field left out of a table
// still compiles and gets a zero value.
struct Theme {
  // Pull-down menu.
  TextAttribute menuText;
  // Check box groups borrow just the foreground of this one and put it on whatever background lies
  // under the group.
  TextAttribute menuHotLetter;
  TextAttribute menuHighlight;
  TextAttribute menuHighlightHot;
  TextAttribute menuDisabled;  // entries that cannot be chosen, panel lines
  TextAttribute menuTitle;     // "Menu" in a drop-down
  TextAttribute menuCloseMark;
  bool menuMarkers;  // monochrome: triangles around the highlighted entry
  // Windows and list windows.
  TextAttribute windowFrame;
  TextAttribute windowTitle;
  TextAttribute windowBody;
  // Comes from the theme alone: WindowOptions can replace the frame, title and body colours, but
  // not this one.
  TextAttribute windowCloseMark;
  TextAttribute scrollBar;
  TextAttribute listHighlight;
  TextAttribute listTagged;
  TextAttribute listTaggedHighlight;
  // Input forms.
  TextAttribute fieldNormal;
  TextAttribute fieldActive;
  // Also used for the texts of check boxes, not just for labels and group titles.
  TextAttribute labelText;
  TextAttribute buttonNormal;
  TextAttribute buttonHot;
  TextAttribute buttonActive;
  TextAttribute buttonActiveHot;
  TextAttribute hintText;
  // Message boxes.
  TextAttribute boxFrame;
  TextAttribute boxTitle;
  TextAttribute boxBody;
};

// A hot letter shares the background of the text around it and differs in foreground, so a
// highlighted entry shows as one unbroken bar: white and yellow, both on red.
inline constexpr Theme kColourTheme{
    .menuText = screen_colour::kWhiteOnBlue,
    .menuHotLetter = screen_colour::kYellowOnBlue,
    .menuHighlight = screen_colour::kWhiteOnRed,
    .menuHighlightHot = screen_colour::kYellowOnRed,
    .menuDisabled = screen_colour::kLightGreyOnBlue,
    .menuTitle = screen_colour::kYellowOnBlue,
    .menuCloseMark = screen_colour::kLightCyanOnBlue,
    .menuMarkers = false,
    .windowFrame = screen_colour::kLightCyanOnBlue,
    .windowTitle = screen_colour::kYellowOnBlue,
    .windowBody = screen_colour::kWhiteOnBlue,
    .windowCloseMark = screen_colour::kYellowOnBlue,
    .scrollBar = screen_colour::kCyanOnBlue,
    .listHighlight = screen_colour::kWhiteOnRed,
    .listTagged = screen_colour::kYellowOnBlue,
    .listTaggedHighlight = screen_colour::kYellowOnRed,
    .fieldNormal = screen_colour::kBlackOnLightGrey,
    .fieldActive = screen_colour::kWhiteOnBlack,
    .labelText = screen_colour::kKeep,  // keep the colours under the label
    .buttonNormal = screen_colour::kBlackOnLightGrey,
    .buttonHot = screen_colour::kRedOnLightGrey,
    .buttonActive = screen_colour::kWhiteOnGreen,
    .buttonActiveHot = screen_colour::kYellowOnGreen,
    .hintText = screen_colour::kYellowOnBlue,
    .boxFrame = screen_colour::kWhiteOnRed,
    .boxTitle = screen_colour::kYellowOnRed,
    .boxBody = screen_colour::kWhiteOnRed,
};

// With few attributes to tell roles apart, some share a value: a highlighted menu entry and its
// hot letter are both black on light grey, so the letter does not stand out there. A tagged list
// entry under the highlight keeps its own attribute, so it still differs from an untagged one.
inline constexpr Theme kMonochromeTheme{
    .menuText = screen_colour::kLightGreyOnBlack,
    .menuHotLetter = screen_colour::kWhiteOnBlack,
    .menuHighlight = screen_colour::kBlackOnLightGrey,
    .menuHighlightHot = screen_colour::kBlackOnLightGrey,
    .menuDisabled = screen_colour::kLightGreyOnBlack,
    .menuTitle = screen_colour::kWhiteOnBlack,
    .menuCloseMark = screen_colour::kWhiteOnBlack,
    .menuMarkers = true,
    .windowFrame = screen_colour::kLightGreyOnBlack,
    .windowTitle = screen_colour::kWhiteOnBlack,
    .windowBody = screen_colour::kLightGreyOnBlack,
    .windowCloseMark = screen_colour::kWhiteOnBlack,
    .scrollBar = screen_colour::kLightGreyOnBlack,
    .listHighlight = screen_colour::kBlackOnLightGrey,
    .listTagged = screen_colour::kWhiteOnBlack,
    .listTaggedHighlight = screen_colour::kDarkGreyOnLightGrey,
    .fieldNormal = screen_colour::kBlackOnLightGrey,
    .fieldActive = screen_colour::kWhiteOnBlack,
    .labelText = screen_colour::kKeep,
    .buttonNormal = screen_colour::kLightGreyOnBlack,
    .buttonHot = screen_colour::kWhiteOnBlack,
    .buttonActive = screen_colour::kBlackOnLightGrey,
    .buttonActiveHot = screen_colour::kBlackOnLightGrey,
    .hintText = screen_colour::kWhiteOnBlack,
    .boxFrame = screen_colour::kWhiteOnBlack,
    .boxTitle = screen_colour::kWhiteOnBlack,
    .boxBody = screen_colour::kLightGreyOnBlack,
};

// The reference is to a constant with static lifetime, so callers may hold on to it.
inline const Theme& ThemeFor(bool colourDisplay) {
  return colourDisplay ? kColourTheme : kMonochromeTheme;
}

}  // namespace bn
