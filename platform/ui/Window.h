#pragma once
// A framed window over the screen. Drawing it keeps what it covers and makes
// its inside the text area; removing it restores the cells, the cursor, the
// text colour and the text area exactly. F5 zooms it to its move limits and
// back, Ctrl-F5 moves it and Alt-F5 resizes it (with the arrow keys, Enter or
// Esc to end), a click on its close mark reports key::kWindowClosed.
//
// The close mark is "[" 254 "]" in the top border from column x1 + 2; a click
// on any of its three cells closes. While moving or resizing, the frame shows
// in the other line style so the user sees the mode.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/input/KeyCode.h"
#include "platform/screen/CellGrid.h"
#include "platform/screen/Screen.h"
#include "platform/ui/Theme.h"

namespace bn {

class Console;

struct WindowOptions {
  Rect area{1, 1, 80, 25};    // the frame, inclusive
  Rect limits{1, 1, 80, 25};  // the frame may never leave this
  LineStyle frame = LineStyle::kSingle;
  std::string title{};    // drawn in the top border when not empty
  bool closeMark = true;  // a close mark in the top border
  // Colours; unset ones come from the theme.
  std::optional<TextAttribute> frameAttr{}, titleAttr{}, bodyAttr{};
};

class Window {
 public:
  Window(Console& console, WindowOptions options);
  ~Window();  // removes the window if it is still drawn
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Saves what lies under the frame, draws the frame and clears the inside;
  // the inside becomes the text area with the cursor at its top-left.
  void Draw();
  // Puts back everything Draw changed.
  void Remove();
  bool IsDrawn() const;

  // Frame and inside as they are now (after any zoom, move or resize).
  const Rect& Area() const;
  Rect Inside() const;
  // True while the frame fills its limits after F5 and F5 would go back.
  bool Zoomed() const;

  // Redraws the window at `area` (kept within the limits and at least the
  // minimum size) without leaving traces, then calls the redraw callback.
  void MoveTo(const Rect& area);

  enum class Mode { kNormal, kMoving, kResizing };
  Mode CurrentMode() const;
  // Whether (x, y) is on the close mark.
  bool OnCloseMark(int x, int y) const;

  // The colours in use (the options' or the theme's).
  TextAttribute FrameAttr() const;
  TextAttribute BodyAttr() const;

  // Smallest frame Alt-F5 leaves: room for the close mark and one row.
  static constexpr int kMinWidth = 10;
  static constexpr int kMinHeight = 3;

  // Window keys: F5, Ctrl-F5, Alt-F5 and mouse presses on the frame. Returns
  // kHandled when the key was the window's (its content must be redrawn by
  // the caller through the redraw callback), kClosed for a click on the close
  // mark, kIgnored otherwise.
  enum class KeyResult { kIgnored, kHandled, kClosed };
  KeyResult HandleKey(const InputEvent& event);

  // Called whenever the window was redrawn at a new place or size, so its
  // owner can paint the inside again.
  void SetRedraw(std::function<void()> redraw);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The run loop of a widget that lives in a window: draws the window with the
// cursor hidden and paints its content; then every event from GetInput goes
// first to the window's own keys, then to `act`, and the content is painted
// again whenever either changed something. Ends on a click on the close mark
// (600) or a code in `endKeys`, removes the window and returns that code.
KeyCode RunInWindow(Console& console, WindowOptions options, std::span<const KeyCode> endKeys,
                    const std::function<void(Window&)>& paint,
                    const std::function<bool(Window&, const InputEvent&)>& act);

}  // namespace bn
