/*
 * Shows rows of text in a window and lets the user scroll them or, with tagging on, move a
 * highlight and mark rows. RunInWindow drives it with two callbacks: one paints, the other gives
 * an event to Act or Click with a fresh Measure of the window. Those change cursor, top, left and
 * tags, and may leave the highlight off the page; Paint calls Normalise first to bring them back
 * into agreement. The rows are viewed, not copied, so they must outlive their use here. Position
 * and tags last from one Run to the next until SetRows resets them.
 */
#include "platform/ui/ListWindow.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Console.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Theme.h"
#include "platform/ui/Window.h"

namespace bn {
namespace {

constexpr std::uint8_t kTagMark = 251;  // a check mark in code page 437

}  // namespace

struct ListWindow::Impl {
  Console& console;
  ListWindowOptions options;
  const Theme& theme;
  // Views of the caller's rows when it gave strings.
  std::vector<std::string_view> ownViews;
  // What is drawn: the caller's views, or `ownViews`.
  const std::vector<std::string_view>* rows = &ownViews;
  // One entry per row, 0 or 1. RowAttr and Act index it by row number, so its length has to match
  // `rows`.
  std::vector<char> tags;
  std::size_t longest = 0;
  // Highlighted row, first row shown, first column shown; all from 0.
  std::size_t cursor = 0, top = 0, left = 0;

  Impl(Console& c, ListWindowOptions o)
      : console(c), options(std::move(o)), theme(ThemeFor(console.IsColourDisplay())) {}

  std::size_t Count() const { return rows->size(); }
  static std::int64_t Wide(std::size_t n) { return static_cast<std::int64_t>(n); }
  std::int64_t LastRow() const { return Count() > 0 ? Wide(Count() - 1) : 0; }
  int MarkWidth() const { return options.tagging ? 1 : 0; }
  // Only the tagging list has a highlight bar, to show which row Enter
  // tags; a read-only list scrolls its text and nothing is chosen in it.
  bool HasBar() const { return options.tagging; }

  void Adopt(const std::vector<std::string_view>& list) {
    // Keeps a pointer to the caller's vector, so that vector must stay alive and the same length
    // until other rows are set; tags is sized just once, here.
    rows = &list;
    tags.assign(list.size(), 0);
    longest = 0;
    for (const std::string_view row : list) longest = std::max(longest, row.size());
    cursor = top = left = 0;
  }
  void Adopt(const std::vector<std::string>& list) {
    // The views point into the caller's strings; those must not change or go away while the list
    // uses them.
    ownViews.assign(list.begin(), list.end());
    Adopt(ownViews);
  }

  // The view as it fits the window now: the page full where the rows allow
  // it, the highlight on it, no scrolling past the longest row.
  struct View {
    Rect inside;
    std::size_t height, textWidth, maxTop, maxLeft;
  };
  View Measure(const Window& window) const {
    View v;
    v.inside = window.Inside();
    // At least 1, even for a window with no inside, so a page step moves and the cast never sees a
    // negative number.
    v.height = static_cast<std::size_t>(std::max(1, v.inside.Height()));
    v.textWidth = static_cast<std::size_t>(std::max(1, v.inside.Width() - MarkWidth()));
    // The last top that still fills the page: 100 rows in 20 lines give 80, and a list that fits
    // gives 0.
    v.maxTop = Count() > v.height ? Count() - v.height : 0;
    v.maxLeft = longest > v.textWidth ? longest - v.textWidth : 0;
    return v;
  }
  void Normalise(const View& v) {
    if (Count() == 0) {
      cursor = top = 0;
    } else if (!HasBar()) {
      top = std::min(top, v.maxTop);
      // Without a bar the cursor just follows the top row, which is what Highlighted then reports.
      cursor = top;
    } else {
      cursor = std::min(cursor, Count() - 1);
      if (cursor < top) top = cursor;
      // Scrolls just far enough: cursor 25 with top 0 and 20 lines gives top 6, showing rows 6 to
      // 25.
      if (cursor >= top + v.height) top = cursor - v.height + 1;
      // Fills the page again after the window grew. The highlight stays in view, since a page from
      // maxTop reaches the last row.
      top = std::min(top, v.maxTop);
    }
    left = std::min(left, v.maxLeft);
  }

  TextAttribute RowAttr(std::size_t index, TextAttribute body) const {
    const bool tagged = tags[index] != 0;
    if (HasBar() && index == cursor) {
      return tagged ? theme.listTaggedHighlight : theme.listHighlight;
    }
    return tagged ? theme.listTagged : body;
  }

  void Paint(const Window& window) {
    Screen& screen = console.GetScreen();
    const View v = Measure(window);
    // Comes before top, cursor or left is used, as key handling or a new window size may have put
    // them out of range.
    Normalise(v);
    const int textX = v.inside.x1 + MarkWidth();
    for (std::size_t r = 0; r < v.height; ++r) {
      const int y = v.inside.y1 + static_cast<int>(r);
      const std::size_t index = top + r;
      if (index >= Count()) {
        screen.FillArea(v.inside.x1, y, v.inside.x2, y, window.BodyAttr(), ' ');
        continue;
      }
      const TextAttribute a = RowAttr(index, window.BodyAttr());
      if (options.tagging) screen.PutChar(v.inside.x1, y, tags[index] ? kTagMark : ' ', a);
      std::string_view text = (*rows)[index];
      // substr throws when its start lies beyond the text, so a row shorter than the scrolled
      // columns becomes empty: 8 characters with left 10.
      text = left < text.size() ? text.substr(left, v.textWidth) : std::string_view{};
      screen.WriteAt(textX, y, a, text);
      screen.FillArea(textX + static_cast<int>(text.size()), y, v.inside.x2, y, a, ' ');
    }
    const Rect& frame = window.Area();
    VerticalBar(frame, v).Draw(screen, theme.scrollBar);
    ScrollBar(ScrollBar::Orientation::kHorizontal, frame, Wide(left), Wide(v.maxLeft))
        .Draw(screen, theme.scrollBar);
  }

  // The vertical bar stands for the highlighted row among all rows, or, in a
  // read-only list, for the first row shown among the tops it can have.
  ScrollBar VerticalBar(const Rect& frame, const View& v) const {
    // Paint and Click both build the bar here, so clicks match what is drawn. For 100 rows in 20
    // lines the range ends at 80 here, at 99 below.
    if (!HasBar())
      return ScrollBar(ScrollBar::Orientation::kVertical, frame, Wide(top), Wide(v.maxTop));
    return ScrollBar(ScrollBar::Orientation::kVertical, frame, Wide(cursor), LastRow());
  }

  void ScrollBy(std::ptrdiff_t delta, const View& v) {
    // Signed arithmetic, so going back too far stops at 0 rather than wrapping: top 5 with -20
    // gives -15, then 0.
    top = static_cast<std::size_t>(std::clamp(static_cast<std::ptrdiff_t>(top) + delta,
                                              std::ptrdiff_t{0},
                                              static_cast<std::ptrdiff_t>(v.maxTop)));
  }

  // The vertical keys of a read-only list move its text.
  bool Scroll(KeyCode code, const View& v) {
    const auto page = static_cast<std::ptrdiff_t>(v.height);
    switch (code) {
      case key::kUp:
        ScrollBy(-1, v);
        return true;
      case key::kDown:
        ScrollBy(1, v);
        return true;
      case key::kPgUp:
        ScrollBy(-page, v);
        return true;
      case key::kPgDn:
        ScrollBy(page, v);
        return true;
      case key::kCtrlPgUp:
        top = 0;
        return true;
      case key::kCtrlPgDn:
        top = v.maxTop;
        return true;
      default:
        return false;
    }
  }

  void MoveCursorBy(std::ptrdiff_t delta) {
    if (Count() == 0) return;
    const auto last = static_cast<std::ptrdiff_t>(Count() - 1);
    cursor = static_cast<std::size_t>(
        std::clamp(static_cast<std::ptrdiff_t>(cursor) + delta, std::ptrdiff_t{0}, last));
  }

  // One key of the list itself; false when it is none of its keys.
  bool Act(KeyCode code, const View& v) {
    // Scroll takes all six vertical keys of a read-only list, so the vertical cases below serve
    // the tagging list; the sideways keys are shared.
    if (!HasBar() && Scroll(code, v)) return true;
    switch (code) {
      case key::kUp:
        MoveCursorBy(-1);
        return true;
      case key::kDown:
        MoveCursorBy(1);
        return true;
      case key::kPgUp:
        MoveCursorBy(-static_cast<std::ptrdiff_t>(v.height));
        // Moves the page with the cursor, so the highlight keeps its line on the screen: with 20
        // lines, cursor 25 and top 20 become 5 and 0.
        top = top > v.height ? top - v.height : 0;
        return true;
      case key::kPgDn:
        MoveCursorBy(static_cast<std::ptrdiff_t>(v.height));
        top = std::min(top + v.height, v.maxTop);
        return true;
      case key::kCtrlPgUp:
        cursor = top = 0;
        return true;
      case key::kCtrlPgDn:
        top = v.maxTop;
        cursor = Count() > 0 ? Count() - 1 : 0;
        return true;
      case key::kLeft:
        if (left > 0) --left;
        return true;
      case key::kRight:
        if (left < v.maxLeft) ++left;
        return true;
      case key::kHome:
        left = 0;
        return true;
      case key::kEnd:
        left = v.maxLeft;
        return true;
      default:
        break;
    }
    if (!options.tagging) return false;
    if (code == key::kEnter || code == key::kSpace) {
      // The key counts as used, but there is no tags[cursor] to change.
      if (Count() == 0) return true;
      tags[cursor] = tags[cursor] ? 0 : 1;
      // Repeated presses tag row after row. On the last row the cursor stays, so another press
      // takes the tag off again.
      MoveCursorBy(1);
      return true;
    }
    if (code == key::Alt('T') || code == key::Alt('U')) {
      std::fill(tags.begin(), tags.end(), code == key::Alt('T') ? 1 : 0);
      return true;
    }
    return false;
  }

  // A press on a scroll bar acts as the key it stands for; one on a row
  // highlights it where there is a bar.
  bool Click(const InputEvent& event, const Window& window, const View& v) {
    using Hit = ScrollBar::Hit;
    const Rect& frame = window.Area();
    const Hit vertical = VerticalBar(frame, v).HitAt(event.x, event.y);
    switch (vertical) {
      case Hit::kLineBack:
        return Act(key::kUp, v);
      case Hit::kLineForward:
        return Act(key::kDown, v);
      case Hit::kPageBack:
        return Act(key::kPgUp, v);
      case Hit::kPageForward:
        return Act(key::kPgDn, v);
      case Hit::kNone:
        break;
    }
    const Hit horizontal =
        ScrollBar(ScrollBar::Orientation::kHorizontal, frame, Wide(left), Wide(v.maxLeft))
            .HitAt(event.x, event.y);
    switch (horizontal) {
      case Hit::kLineBack:
        return Act(key::kLeft, v);
      case Hit::kLineForward:
        return Act(key::kRight, v);
      case Hit::kPageBack:
        // No key pages sideways, so this is done here; the test keeps the unsigned value from
        // wrapping below 0.
        left = left > v.textWidth ? left - v.textWidth : 0;
        return true;
      case Hit::kPageForward:
        left = std::min(left + v.textWidth, v.maxLeft);
        return true;
      case Hit::kNone:
        break;
    }
    if (!HasBar() || !v.inside.Contains(event.x, event.y)) return false;
    const std::size_t index = top + static_cast<std::size_t>(event.y - v.inside.y1);
    if (index >= Count()) return false;
    cursor = index;
    return true;
  }
};

ListWindow::ListWindow(Console& console, ListWindowOptions options)
    : impl_(std::make_unique<Impl>(console, std::move(options))) {}

ListWindow::~ListWindow() = default;

void ListWindow::SetRows(const std::vector<std::string>& rows) {
  impl_->Adopt(rows);
}
void ListWindow::SetRows(const std::vector<std::string_view>& rows) {
  impl_->Adopt(rows);
}

KeyCode ListWindow::Run() {
  Impl& list = *impl_;
  static constexpr KeyCode kEndKeys[] = {key::kF10, key::kEsc, key::kWindowClosed};
  return RunInWindow(
      list.console,
      WindowOptions{.area = list.options.area,
                    .limits = list.options.limits,
                    .frame = list.options.frame,
                    .title = list.options.title},
      kEndKeys, [&](Window& window) { list.Paint(window); },
      [&](Window& window, const InputEvent& event) {
        // Measured for each event, so that paging goes by the window's present size.
        const Impl::View view = list.Measure(window);
        return event.code == key::kMouseClick ? list.Click(event, window, view)
                                              : list.Act(event.code, view);
      });
}

bool ListWindow::Tagged(std::size_t index) const {
  return index < impl_->tags.size() && impl_->tags[index] != 0;
}

const std::vector<char>& ListWindow::Tags() const {
  return impl_->tags;
}
std::size_t ListWindow::RowCount() const {
  return impl_->rows->size();
}
std::string_view ListWindow::Row(std::size_t index) const {
  // at() throws for an index past the end, while Tagged answers false.
  return impl_->rows->at(index);
}
std::size_t ListWindow::Highlighted() const {
  return impl_->cursor;
}
std::size_t ListWindow::TopRow() const {
  return impl_->top;
}
std::size_t ListWindow::LeftColumn() const {
  return impl_->left;
}

}  // namespace bn
