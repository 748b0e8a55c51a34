/*
 * Draws a framed window over the screen and puts back what it covered. Draw saves the screen once,
 * and from then on zooming, moving, resizing and mode changes pass through Relocate, which
 * uncovers the old area, takes a fresh copy of the cells, paints the frame at the new place and
 * calls the redraw callback. Remove writes the covered cells back together with the cursor, colour
 * and text area that Draw found. HandleKey turns keys into these steps, and RunInWindow wraps them
 * in an event loop for a widget that needs one window.
 */
#include "platform/ui/Window.h"

#include <algorithm>

#include "platform/ui/Console.h"

namespace bn {
namespace {

constexpr std::uint8_t kCloseGlyph = 254;
constexpr int kCloseMarkOffset = 2;  // "[" at x1 + 2, the glyph at x1 + 3
constexpr int kCloseMarkWidth = 3;

// The frame must look different in either mode whatever its usual style, so double turns single
// and any other style turns double.
LineStyle ModeStyle(LineStyle normal) {
  return normal == LineStyle::kDouble ? LineStyle::kSingle : LineStyle::kDouble;
}

// Keeps `area` inside `limits` and at least the minimum size, moving it back
// rather than shrinking it where it would stick out.
Rect Fit(Rect area, const Rect& limits) {
  // The lower bound is itself cut to the size of the limits, because std::clamp needs its low
  // bound not to exceed its high one.
  const int width =
      std::clamp(area.Width(), std::min(Window::kMinWidth, limits.Width()), limits.Width());
  const int height =
      std::clamp(area.Height(), std::min(Window::kMinHeight, limits.Height()), limits.Height());
  // Position is clamped after size, so a frame that sticks out slides back whole. With limits 1 to
  // 80, a frame asked for at columns 75 to 94 is 20 wide, x1 is clamped to 61 and x2 becomes 80.
  area.x1 = std::clamp(area.x1, limits.x1, limits.x2 - width + 1);
  area.y1 = std::clamp(area.y1, limits.y1, limits.y2 - height + 1);
  area.x2 = area.x1 + width - 1;
  area.y2 = area.y1 + height - 1;
  return area;
}

}  // namespace

// While drawn is true, under holds what the frame hides, and area is where the frame stands on the
// screen. Changing area without uncovering first would leave the old frame behind.
struct Window::Impl {
  Console& console;
  WindowOptions options;
  Rect area;
  std::optional<Rect> beforeZoom;
  Mode mode = Mode::kNormal;
  bool drawn = false;
  Screen::State under;  // the screen as Draw found it
  std::function<void()> redraw;
  TextAttribute frameAttr, titleAttr, bodyAttr, closeAttr;

  Impl(Console& c, WindowOptions o) : console(c), options(std::move(o)), area(options.area) {
    const Theme& theme = ThemeFor(console.IsColourDisplay());
    frameAttr = options.frameAttr.value_or(theme.windowFrame);
    titleAttr = options.titleAttr.value_or(theme.windowTitle);
    bodyAttr = options.bodyAttr.value_or(theme.windowBody);
    closeAttr = theme.windowCloseMark;
  }

  Screen& GetScreen() { return console.GetScreen(); }

  Rect Inside() const { return {area.x1 + 1, area.y1 + 1, area.x2 - 1, area.y2 - 1}; }

  // The mark needs 2 + 3 + 2 = 7 columns: corner, border, three cells of mark, border, corner. A
  // narrower frame has no mark, and OnCloseMark then reports no hits.
  bool HasCloseMark() const {
    return options.closeMark && area.Width() >= kCloseMarkOffset + kCloseMarkWidth + 2;
  }

  void PaintFrame() {
    Screen& screen = GetScreen();
    const LineStyle style = mode == Mode::kNormal ? options.frame : ModeStyle(options.frame);
    screen.FillArea(area.x1 + 1, area.y1 + 1, area.x2 - 1, area.y2 - 1, bodyAttr, ' ');
    screen.DrawBox(area.x1, area.y1, area.x2, area.y2, frameAttr, style);
    // The title is cut to the width less two so that both corners survive. In a frame 20 wide a
    // 6-letter title starts at x1 + 7; one that fills the border starts at x1 + 1.
    if (!options.title.empty() && area.Width() > 2) {
      const std::string title = options.title.substr(
          0,
          std::min<std::size_t>(options.title.size(), static_cast<std::size_t>(area.Width() - 2)));
      const int x = area.x1 + std::max(1, (area.Width() - static_cast<int>(title.size())) / 2);
      screen.WriteAt(x, area.y1, titleAttr, title);
    }
    // Painted after the title, so that a long title cannot hide the mark.
    if (HasCloseMark()) {
      const int x = area.x1 + kCloseMarkOffset;
      screen.PutChar(x, area.y1, '[', closeAttr);
      screen.PutChar(x + 1, area.y1, kCloseGlyph, closeAttr);
      screen.PutChar(x + 2, area.y1, ']', closeAttr);
    }
    screen.SetTextArea(Inside());
  }

  // Puts the cells under the frame back as Draw found them.
  void UncoverArea() {
    Screen& screen = GetScreen();
    for (int y = area.y1; y <= area.y2; ++y) {
      for (int x = area.x1; x <= area.x2; ++x) screen.Put(x, y, under.cells.At(x, y));
    }
  }

  // The order matters: uncover at the old area, copy the clean screen, then paint at the new one.
  // Copying before uncovering would store the window's own cells as background. Before Draw there
  // is nothing on the screen, so just the area is noted.
  void Relocate(const Rect& target) {
    if (!drawn) {
      area = target;
      return;
    }
    UncoverArea();
    // What lies beneath may have changed outside the old frame since Draw
    // (the owner's own furniture); take it as it is now.
    under.cells = static_cast<const CellGrid&>(GetScreen());
    // Only the cells were refreshed above; cursor, colour and text area in under still date from
    // Draw, so Remove hands back the owner's and not the window's.
    area = target;
    PaintFrame();
    if (redraw) redraw();
  }

  KeyResult Zoom() {
    if (area == options.limits) {
      // The frame fills its limits without having been zoomed there, so there is no size to return
      // to, yet the key still counts as handled.
      if (!beforeZoom) return KeyResult::kHandled;
      const Rect back = *beforeZoom;
      // Cleared before Relocate because that runs the redraw callback, which may ask Zoomed and
      // should get the new answer.
      beforeZoom.reset();
      Relocate(back);
    } else {
      beforeZoom = area;
      Relocate(options.limits);
    }
    return KeyResult::kHandled;
  }

  // Relocating to the same area repaints the frame in the style of the new mode. Painting clears
  // the inside as well, so the redraw callback has to run even though nothing moved.
  void SetMode(Mode next) {
    mode = next;
    Relocate(area);
  }

  // Arrow keys while moving or resizing; true when the key was one. Moving
  // stops at the limits; resizing keeps the top-left corner and stays
  // between the minimum size and the limits.
  bool Adjust(KeyCode code) {
    int dx = 0, dy = 0;
    switch (code) {
      case key::kLeft:
        dx = -1;
        break;
      case key::kRight:
        dx = 1;
        break;
      case key::kUp:
        dy = -1;
        break;
      case key::kDown:
        dy = 1;
        break;
      default:
        return false;
    }
    const Rect& lim = options.limits;
    Rect next = area;
    if (mode == Mode::kMoving) {
      next.x1 += dx, next.x2 += dx, next.y1 += dy, next.y2 += dy;
      // A step past the limits is dropped but still reported as an arrow key; returning false
      // would make HandleKey end the mode at the edge.
      if (next.x1 < lim.x1 || next.x2 > lim.x2 || next.y1 < lim.y1 || next.y2 > lim.y2) {
        return true;
      }
    } else {
      // Only the bottom-right corner moves. A frame at columns 5 to 14 is 10 wide, so Left would
      // make it 9, below kMinWidth, and is dropped.
      next.x2 += dx, next.y2 += dy;
      if (next.x2 > lim.x2 || next.y2 > lim.y2 || next.Width() < kMinWidth ||
          next.Height() < kMinHeight) {
        return true;
      }
    }
    Relocate(next);
    return true;
  }
};

Window::Window(Console& console, WindowOptions options)
    : impl_(std::make_unique<Impl>(console, std::move(options))) {}

Window::~Window() {
  Remove();
}

void Window::Draw() {
  // Saves on the first call only. A second Draw just repaints the frame, since saving again would
  // record the window as its own background.
  if (!impl_->drawn) {
    impl_->under = impl_->GetScreen().Save();
    impl_->drawn = true;
  }
  impl_->PaintFrame();
}

void Window::Remove() {
  if (!impl_->drawn) return;
  Screen& screen = impl_->GetScreen();
  // Starts from the present screen and replaces only the frame's cells, so changes made outside
  // the frame since Draw are kept. The whole state then goes back in a single Restore.
  Screen::State state = screen.Save();
  for (int y = impl_->area.y1; y <= impl_->area.y2; ++y) {
    for (int x = impl_->area.x1; x <= impl_->area.x2; ++x) {
      state.cells.Put(x, y, impl_->under.cells.At(x, y));
    }
  }
  state.cursor = impl_->under.cursor;
  state.textAttr = impl_->under.textAttr;
  state.textArea = impl_->under.textArea;
  screen.Restore(state);
  impl_->drawn = false;
  impl_->mode = Mode::kNormal;
}

bool Window::IsDrawn() const {
  return impl_->drawn;
}
const Rect& Window::Area() const {
  return impl_->area;
}
Rect Window::Inside() const {
  return impl_->Inside();
}
bool Window::Zoomed() const {
  return impl_->beforeZoom.has_value() && impl_->area == impl_->options.limits;
}
Window::Mode Window::CurrentMode() const {
  return impl_->mode;
}
TextAttribute Window::FrameAttr() const {
  return impl_->frameAttr;
}
TextAttribute Window::BodyAttr() const {
  return impl_->bodyAttr;
}

void Window::MoveTo(const Rect& area) {
  impl_->Relocate(Fit(area, impl_->options.limits));
}

bool Window::OnCloseMark(int x, int y) const {
  const Rect& a = impl_->area;
  return impl_->HasCloseMark() && y == a.y1 && x >= a.x1 + kCloseMarkOffset &&
         x < a.x1 + kCloseMarkOffset + kCloseMarkWidth;
}

void Window::SetRedraw(std::function<void()> redraw) {
  impl_->redraw = std::move(redraw);
}

Window::KeyResult Window::HandleKey(const InputEvent& event) {
  Impl& w = *impl_;
  // Arrows belong to the mode. Enter and Esc end it and go no further, so they don't also close
  // the widget; another key, such as F5, ends it and is then handled below.
  if (w.mode != Mode::kNormal) {
    if (w.Adjust(event.code)) return KeyResult::kHandled;
    w.SetMode(Mode::kNormal);
    if (event.code == key::kEnter || event.code == key::kEsc) return KeyResult::kHandled;
    // Any other key ends the mode and then counts as usual.
  }
  switch (event.code) {
    case key::kF5:
      return w.Zoom();
    case key::kCtrlF5:
      w.SetMode(Mode::kMoving);
      return KeyResult::kHandled;
    case key::kAltF5:
      w.SetMode(Mode::kResizing);
      return KeyResult::kHandled;
    case key::kMouseClick:
      if (OnCloseMark(event.x, event.y)) return KeyResult::kClosed;
      return KeyResult::kIgnored;
    default:
      return KeyResult::kIgnored;
  }
}

// The window's keys come before endKeys, and endKeys before act, so act never sees a code that
// ends the loop. Draw does not call the redraw callback, hence the direct paint before the loop.
KeyCode RunInWindow(Console& console, WindowOptions options, std::span<const KeyCode> endKeys,
                    const std::function<void(Window&)>& paint,
                    const std::function<bool(Window&, const InputEvent&)>& act) {
  Window window(console, std::move(options));
  window.SetRedraw([&] { paint(window); });
  window.Draw();
  // Must follow Draw, which saves the cursor as the caller had it; hidden earlier, it would still
  // be hidden after Remove.
  console.GetScreen().CursorOff();
  paint(window);
  KeyCode result = key::kEsc;
  for (;;) {
    const InputEvent event = console.GetInput();
    const Window::KeyResult handled = window.HandleKey(event);
    if (handled == Window::KeyResult::kClosed) {
      result = key::kWindowClosed;
      break;
    }
    // The window has already repainted its content through the callback if anything changed.
    if (handled == Window::KeyResult::kHandled) continue;
    if (std::find(endKeys.begin(), endKeys.end(), event.code) != endKeys.end()) {
      result = event.code;
      break;
    }
    if (act(window, event)) paint(window);
  }
  window.Remove();
  return result;
}

}  // namespace bn
