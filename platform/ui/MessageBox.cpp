/*
 * Shows a modal box and holds the program in Show until an event closes it. Lines, button and the
 * any-key setting are collected first; Show then saves the screen, measures the box once with
 * Area, draws it and passes each input event to Closes. Drawing and the click test both take the
 * button's place from ButtonArea, so they agree. What lay beneath comes back from the saved state
 * at the end.
 */
#include "platform/ui/MessageBox.h"

#include <algorithm>

#include "platform/ui/Console.h"
#include "platform/ui/Theme.h"
#include "platform/ui/form/HotText.h"

namespace bn {
namespace {

constexpr const char* kDefaultButton = " ~O~k ";
constexpr const char* kInvalidInputTitle = " Invalid Input! ";
constexpr int kSideMargin = 2;  // frame and one blank column
constexpr int kExtraRows = 4;   // top border, empty row, button row, bottom border

// The letter a hot key stands for: a character in either case or Alt+letter.
char LetterOf(KeyCode code) {
  if (const char letter = key::AsciiLetter(code)) return letter;
  return key::AltLetter(code);
}

}  // namespace

struct MessageBox::Impl {
  Impl(Console& c, std::string t) : console(c), title(std::move(t)) {}

  Console& console;
  std::string title;
  std::vector<std::string> lines;
  HotText button = HotText::Parse(kDefaultButton);
  // Initialised from `button`, so it has to stay declared after it.
  char hotLetter = button.hotLetter;
  bool anyKey = false;

  Rect Area() const {
    int content = std::max(static_cast<int>(title.size()), button.Width());
    for (const std::string& line : lines) {
      content = std::max(content, static_cast<int>(line.size()));
    }
    // With a longest text of 30 and two lines on an 80 by 25 screen, the box is 34 wide and 6
    // high: columns 24 to 57, rows 10 to 15.
    const int width = std::min(Screen::kWidth, content + 2 * kSideMargin);
    const int height = std::min(Screen::kHeight, static_cast<int>(lines.size()) + kExtraRows);
    const int x1 = (Screen::kWidth - width) / 2 + 1;
    const int y1 = (Screen::kHeight - height) / 2 + 1;
    return {x1, y1, x1 + width - 1, y1 + height - 1};
  }

  Rect ButtonArea(const Rect& area) const {
    const int x = area.x1 + (area.Width() - button.Width()) / 2;
    return {x, area.y2 - 1, x + button.Width() - 1, area.y2 - 1};
  }

  void Draw(const Rect& area) {
    Screen& screen = console.GetScreen();
    const Theme& theme = ThemeFor(console.IsColourDisplay());
    screen.TitledBox(area.x1, area.y1, area.x2, area.y2, LineStyle::kDouble, theme.boxFrame,
                     theme.boxTitle, theme.boxBody, title);
    const int textWidth = area.Width() - 2 * kSideMargin;
    // Below the last text row come the empty row, the button row and the border. When the height
    // was capped at the screen's, the lines that do not fit above them are left out.
    const int lastLineRow = area.y2 - 3;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int y = area.y1 + 1 + static_cast<int>(i);
      if (y > lastLineRow) break;
      screen.WriteAt(area.x1 + kSideMargin, y, theme.boxBody,
                     std::string_view(lines[i]).substr(0, static_cast<std::size_t>(textWidth)));
    }
    const Rect place = ButtonArea(area);
    button.Draw(screen, place.x1, place.y1, theme.buttonActive, theme.buttonActiveHot);
    screen.CursorOff();
  }

  bool Closes(const InputEvent& event, const Rect& buttonArea) const {
    const KeyCode code = event.code;
    if (code == key::kNone) return false;  // taken by the key hook
    if (code == key::kMouseClick) return buttonArea.Contains(event.x, event.y);
    if (code == key::kEnter || code == key::kSpace || code == key::kEsc) return true;
    // Without the test for 0, a button with no hot letter would match keys that stand for no
    // letter.
    if (hotLetter != 0 && LetterOf(code) == hotLetter) return true;
    // Comes after the click test, so that a click beside the button does not count as a key.
    return anyKey;
  }
};

MessageBox::MessageBox(Console& console, std::string title)
    : impl_(std::make_unique<Impl>(console, std::move(title))) {}
MessageBox::~MessageBox() = default;

void MessageBox::AddLine(std::string line) {
  impl_->lines.push_back(std::move(line));
}

void MessageBox::SetButton(std::string text, KeyCode hotKey) {
  impl_->button = HotText::Parse(text);
  const char letter = LetterOf(hotKey);
  // A key that stands for no letter leaves the letter marked in the text in force.
  impl_->hotLetter = letter != 0 ? letter : impl_->button.hotLetter;
}

void MessageBox::CloseOnAnyKey(bool anyKey) {
  impl_->anyKey = anyKey;
}

void MessageBox::Show() {
  Screen& screen = impl_->console.GetScreen();
  const Screen::State saved = screen.Save();
  const Rect area = impl_->Area();
  impl_->Draw(area);
  const Rect buttonArea = impl_->ButtonArea(area);
  while (!impl_->Closes(impl_->console.GetInput(), buttonArea)) {
  }
  screen.Restore(saved);
}

const std::vector<std::string>& MessageBox::Lines() const {
  return impl_->lines;
}

void ShowInvalidInput(Console& console, const std::vector<std::string>& lines) {
  console.ErrorSound();
  MessageBox box(console, kInvalidInputTitle);
  for (const std::string& line : lines) box.AddLine(line);
  box.CloseOnAnyKey();
  box.Show();
}

}  // namespace bn
