#pragma once
// The Info menu's page about the program's features, read in a scrolling
// window until Esc.

namespace bn {

class Console;

void ShowFeatures(Console& console);

}  // namespace bn
