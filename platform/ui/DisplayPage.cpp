#include "platform/ui/DisplayPage.h"

#include <algorithm>

#include "platform/ui/Console.h"

namespace bn {

void ShowRisingFromBottom(Console& console, const DisplayPage& page, int steps, int ms) {
  Screen& screen = console.GetScreen();
  const int height = std::min(page.Height(), screen.Height());
  for (int step = 1; step <= steps; ++step) {
    const int rows = std::min(step, height);
    screen.Blit(page, 1, 1, page.Width(), rows, 1, screen.Height() - rows + 1);
    // Pause shows the screen, so every step is seen.
    console.Pause(ms);
  }
}

}  // namespace bn
