#pragma once
// The toolkit's default colours by role. Widgets ask the theme for their
// attribute bytes; the program's own screens use the literal attributes of
// their layouts. One scheme for colour displays, one for monochrome.

#include "platform/screen/Cell.h"

namespace bn {

struct Theme {
  // Pull-down menu.
  TextAttribute menuText;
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
  TextAttribute windowCloseMark;
  TextAttribute scrollBar;
  TextAttribute listHighlight;
  TextAttribute listTagged;
  TextAttribute listTaggedHighlight;
  // Input forms.
  TextAttribute fieldNormal;
  TextAttribute fieldActive;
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

inline constexpr Theme kColourTheme{
    .menuText = 31,
    .menuHotLetter = 30,
    .menuHighlight = 79,
    .menuHighlightHot = 78,
    .menuDisabled = 23,
    .menuTitle = 30,
    .menuCloseMark = 27,
    .menuMarkers = false,
    .windowFrame = 0x1B,
    .windowTitle = 0x1E,
    .windowBody = 0x1F,
    .windowCloseMark = 0x1E,
    .scrollBar = 0x13,
    .listHighlight = 0x4F,
    .listTagged = 0x1E,
    .listTaggedHighlight = 0x4E,
    .fieldNormal = 0x70,
    .fieldActive = 0x0F,
    .labelText = 0,  // keep the colours under the label
    .buttonNormal = 0x70,
    .buttonHot = 0x74,
    .buttonActive = 0x2F,
    .buttonActiveHot = 0x2E,
    .hintText = 30,
    .boxFrame = 0x4F,
    .boxTitle = 0x4E,
    .boxBody = 0x4F,
};

inline constexpr Theme kMonochromeTheme{
    .menuText = 0x07,
    .menuHotLetter = 0x0F,
    .menuHighlight = 0x70,
    .menuHighlightHot = 0x70,
    .menuDisabled = 0x07,
    .menuTitle = 0x0F,
    .menuCloseMark = 0x0F,
    .menuMarkers = true,
    .windowFrame = 0x07,
    .windowTitle = 0x0F,
    .windowBody = 0x07,
    .windowCloseMark = 0x0F,
    .scrollBar = 0x07,
    .listHighlight = 0x70,
    .listTagged = 0x0F,
    .listTaggedHighlight = 0x78,
    .fieldNormal = 0x70,
    .fieldActive = 0x0F,
    .labelText = 0,
    .buttonNormal = 0x07,
    .buttonHot = 0x0F,
    .buttonActive = 0x70,
    .buttonActiveHot = 0x70,
    .hintText = 0x0F,
    .boxFrame = 0x0F,
    .boxTitle = 0x0F,
    .boxBody = 0x07,
};

inline const Theme& ThemeFor(bool colourDisplay) {
  return colourDisplay ? kColourTheme : kMonochromeTheme;
}

}  // namespace bn
