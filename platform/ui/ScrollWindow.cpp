/*
 * Shows a movable view of a DisplayPage inside a framed window. RunInWindow calls back to Paint
 * for the contents and to Act or Click for input. Keys and clicks both end in a change of `top`
 * and `left`, which Paint then reads to choose the page cells and place the thumbs.
 */
#include "platform/ui/ScrollWindow.h"

#include <algorithm>

#include "platform/ui/Console.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Theme.h"
#include "platform/ui/Window.h"

namespace bn {

struct ScrollWindow::Impl {
  Console& console;
  // Held by reference, as the console is, so both must outlive the ScrollWindow.
  const DisplayPage& page;
  ScrollWindowOptions options;
  int top = 1, left = 1;  // page row and column in the inside's top-left cell

  Impl(Console& c, const DisplayPage& p, ScrollWindowOptions o)
      : console(c), page(p), options(std::move(o)) {}

  void Paint(const Window& window) {
    Screen& screen = console.GetScreen();
    const Rect inside = window.Inside();
    const Cell blank{' ', page.ClearAttr()};
    for (int y = inside.y1; y <= inside.y2; ++y) {
      for (int x = inside.x1; x <= inside.x2; ++x) {
        // The inside's first cell shows page cell (left, top): with left 5 and inside.x1 2, screen
        // column 4 shows page column 7.
        const int px = left + (x - inside.x1), py = top + (y - inside.y1);
        screen.Put(x, y, page.Inside(px, py) ? page.At(px, py) : blank);
      }
    }
    const TextAttribute bar = ThemeFor(console.IsColourDisplay()).scrollBar;
    // The bar counts from 0 and the page from 1, hence top - 1. Its last value is the page height
    // less one, not less the window height, because `top` may go as far as the page's last row.
    ScrollBar(ScrollBar::Orientation::kVertical, window.Area(), top - 1, page.Height() - 1)
        .Draw(screen, bar);
    ScrollBar(ScrollBar::Orientation::kHorizontal, window.Area(), left - 1, page.Width() - 1)
        .Draw(screen, bar);
  }

  // Rows stop when the page's last row is at the top, columns when its last
  // column is leftmost; the "last" keys bring the page's end to the far edge.
  bool Act(KeyCode code, const Rect& inside) {
    const int height = inside.Height(), width = inside.Width();
    switch (code) {
      case key::kUp:
        top = std::max(1, top - 1);
        break;
      case key::kDown:
        top = std::min(page.Height(), top + 1);
        break;
      case key::kPgUp:
        top = std::max(1, top - height);
        break;
      case key::kPgDn:
        top = std::min(page.Height(), top + height);
        break;
      case key::kCtrlPgUp:
        top = 1;
        break;
      case key::kCtrlPgDn:
        // A page of 100 rows in a window of 23 gives top 78, so rows 78 to 100 show; a page
        // shorter than the window gives 1. After scrolling further down, this key therefore moves
        // the view back up.
        top = std::max(1, page.Height() - height + 1);
        break;
      case key::kLeft:
        left = std::max(1, left - 1);
        break;
      case key::kRight:
        left = std::min(page.Width(), left + 1);
        break;
      case key::kHome:
        left = 1;
        break;
      case key::kEnd:
        left = std::max(1, page.Width() - width + 1);
        break;
      default:
        // False means the code is no scroll key; a scroll key gives true even when the view
        // already stood at its limit.
        return false;
    }
    return true;
  }

  // Turns a click into a scroll step. The bars leave out the frame's corners, so no cell belongs
  // to both and the order of the two tests does not matter.
  bool Click(const InputEvent& event, const Window& window) {
    using Hit = ScrollBar::Hit;
    const Rect inside = window.Inside();
    // Built with the same area, position and range as in Paint; if they differed, clicks would not
    // match the thumb on screen.
    const Hit vertical =
        ScrollBar(ScrollBar::Orientation::kVertical, window.Area(), top - 1, page.Height() - 1)
            .HitAt(event.x, event.y);
    switch (vertical) {
      case Hit::kLineBack:
        return Act(key::kUp, inside);
      case Hit::kLineForward:
        return Act(key::kDown, inside);
      case Hit::kPageBack:
        return Act(key::kPgUp, inside);
      case Hit::kPageForward:
        return Act(key::kPgDn, inside);
      case Hit::kNone:
        break;
    }
    const Hit horizontal =
        ScrollBar(ScrollBar::Orientation::kHorizontal, window.Area(), left - 1, page.Width() - 1)
            .HitAt(event.x, event.y);
    switch (horizontal) {
      case Hit::kLineBack:
        return Act(key::kLeft, inside);
      case Hit::kLineForward:
        return Act(key::kRight, inside);
      case Hit::kPageBack:
        // No key pages sideways, so this step and the next are done here with the limits that Act
        // uses for Left and Right.
        left = std::max(1, left - inside.Width());
        return true;
      case Hit::kPageForward:
        left = std::min(page.Width(), left + inside.Width());
        return true;
      case Hit::kNone:
        break;
    }
    return false;
  }
};

ScrollWindow::ScrollWindow(Console& console, const DisplayPage& page, ScrollWindowOptions options)
    : impl_(std::make_unique<Impl>(console, page, std::move(options))) {}

ScrollWindow::~ScrollWindow() = default;

// The position lives in Impl, not in the window, so TopRow and LeftColumn still answer after the
// run, and another Run starts where the last one ended.
KeyCode ScrollWindow::Run() {
  Impl& s = *impl_;
  // F10 does not end it: only Esc and the close mark do.
  static constexpr KeyCode kEndKeys[] = {key::kEsc, key::kWindowClosed};
  return RunInWindow(
      s.console,
      WindowOptions{.area = s.options.area,
                    .limits = s.options.limits,
                    .frame = s.options.frame,
                    .title = s.options.title},
      kEndKeys, [&](Window& window) { s.Paint(window); },
      [&](Window& window, const InputEvent& event) {
        return event.code == key::kMouseClick ? s.Click(event, window)
                                              : s.Act(event.code, window.Inside());
      });
}

int ScrollWindow::TopRow() const {
  return impl_->top;
}
int ScrollWindow::LeftColumn() const {
  return impl_->left;
}

}  // namespace bn
