/*
 * Runs a form as a loop: place the cursor, read an event, let Impl::Handle deal with it, and stop
 * as soon as that yields a result code. An empty optional means the form goes on. Handle turns
 * bound keys into actions for Perform, sends clicks to Click, and passes what is left to the
 * active item. The index `active` ties this together: PlaceCursor, AcceptActive, the highlight and
 * the hint follow it, and MoveTo is what changes it while the form runs.
 */
#include "platform/ui/InputForm.h"

#include <algorithm>
#include <optional>

#include "platform/ui/Console.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Theme.h"
#include "platform/ui/form/ButtonItem.h"
#include "platform/ui/form/CheckBoxGroupItem.h"
#include "platform/ui/form/DateFieldItem.h"
#include "platform/ui/form/NumberFieldItem.h"
#include "platform/ui/form/PictureFieldItem.h"
#include "platform/ui/form/TextFieldItem.h"

namespace bn {
namespace {

using KeyTable = std::vector<std::pair<KeyCode, FormAction>>;

const KeyTable kDefaultControlKeys = {
    {key::kTab, FormAction::kNextItem},
    {key::kShiftTab, FormAction::kPreviousItem},
    {key::kF10, FormAction::kFinish},
    {key::kEsc, FormAction::kEscape},
};

constexpr int kDefaultHintX = 10;
constexpr int kDefaultHintY = 24;

// The first match wins, so a code bound twice keeps its earlier action.
std::optional<FormAction> Find(const KeyTable& table, KeyCode code) {
  for (const auto& [bound, action] : table) {
    if (bound == code) return action;
  }
  return std::nullopt;
}

}  // namespace

struct InputForm::Impl {
  explicit Impl(Console& c) : console(c) {}

  Console& console;
  std::vector<std::unique_ptr<FormItem>> items;
  KeyTable controlKeys = kDefaultControlKeys;
  KeyTable hotKeys;
  std::size_t active = 0;

  int hintX = kDefaultHintX;
  int hintY = kDefaultHintY;
  TextAttribute hintAttr = 0;
  // The hint on the screen now, so the next one can blank it first.
  struct ShownHint {
    // Kept apart from hintX and hintY because SetHintPlace may change those while the old hint
    // still stands elsewhere.
    int x, y;
    TextAttribute attribute;
    std::size_t length;
  };
  std::optional<ShownHint> shownHint;

  Screen& GetScreen() { return console.GetScreen(); }
  const Theme& GetTheme() const { return ThemeFor(console.IsColourDisplay()); }

  template <typename Item>
  Item& Add(std::unique_ptr<Item> item) {
    // Taken before the move empties `item`. The item itself stays put on the heap when the vector
    // grows, which keeps references handed to callers valid.
    Item& ref = *item;
    items.push_back(std::move(item));
    return ref;
  }

  void DrawItem(std::size_t index) { items[index]->Draw(GetScreen(), GetTheme(), index == active); }

  void ShowHint(const std::string& hint) {
    Screen& screen = GetScreen();
    if (shownHint) {
      screen.WriteAt(shownHint->x, shownHint->y, shownHint->attribute,
                     std::string(shownHint->length, ' '));
    }
    screen.WriteAt(hintX, hintY, hintAttr, hint);
    shownHint = ShownHint{hintX, hintY, hintAttr, hint.size()};
  }

  void PlaceCursor() {
    Screen& screen = GetScreen();
    const auto cell = items[active]->CursorCell();
    if (!cell) {
      screen.CursorOff();
      return;
    }
    screen.PlaceCursor(cell->first, cell->second);
    screen.CursorOn();
  }

  void MoveTo(std::size_t index) {
    const std::size_t previous = active;
    // Set before the drawing: DrawItem compares with `active`, so the old item is drawn as
    // inactive and the new one as active.
    active = index;
    DrawItem(previous);
    items[active]->Activate();
    DrawItem(active);
    ShowHint(items[active]->Hint());
  }

  // Asks the active item to accept its value; a refusal shows why and
  // leaves the item active.
  bool AcceptActive() {
    // A form without items has nothing to refuse, and items[active] would not exist.
    if (items.empty()) return true;
    const std::vector<std::string> problem = items[active]->Problem();
    if (problem.empty()) return true;
    ShowInvalidInput(console, problem);
    return false;
  }

  std::optional<int> Perform(FormAction action) {
    // Escape leaves before the value is checked, so an invalid entry cannot hold the user in the
    // form.
    if (action == FormAction::kEscape) return kFormEscape;
    if (!AcceptActive()) return std::nullopt;
    const std::size_t count = items.size();
    switch (action) {
      case FormAction::kNextItem:
        // Wraps round: with three items, 2 goes to (2 + 1) % 3 = 0.
        if (count > 0) MoveTo((active + 1) % count);
        break;
      case FormAction::kPreviousItem:
        // Adding count first keeps the unsigned value from going below zero: from 0 of three
        // items, (0 + 3 - 1) % 3 = 2.
        if (count > 0) MoveTo((active + count - 1) % count);
        break;
      case FormAction::kFinish:
        return kFormFinish;
      case FormAction::kEscape:
        break;
    }
    return std::nullopt;
  }

  std::optional<int> Click(int x, int y) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!items[i]->Contains(x, y)) continue;
      if (i != active) {
        // A refusal ends the click here, so the clicked item neither becomes active nor is
        // pressed. A click on the active item skips the check.
        if (!AcceptActive()) return std::nullopt;
        MoveTo(i);
      }
      const ItemResult result = items[i]->HandleClick(x, y);
      DrawItem(i);
      if (result == ItemResult::kPressed) return items[i]->PressAction();
      return std::nullopt;
    }
    return std::nullopt;
  }

  // The order of precedence: form keys, hot keys, the buttons' Alt keys,
  // then the active item.
  std::optional<int> Handle(const InputEvent& event) {
    const KeyCode code = event.code;
    if (code == key::kNone) return std::nullopt;  // taken by the key hook
    if (code == key::kMouseClick) return Click(event.x, event.y);
    if (const auto action = Find(controlKeys, code)) return Perform(*action);
    if (const auto action = Find(hotKeys, code)) return Perform(*action);
    for (const auto& item : items) {
      if (item->PressKey() != key::kNone && item->PressKey() == code) {
        // The button acts without becoming active, so `active` still names the field that was left
        // when Run is called again.
        if (!AcceptActive()) return std::nullopt;
        return item->PressAction();
      }
    }
    // Control and hot keys have had their turn, so an empty form can still finish or escape.
    if (items.empty()) return std::nullopt;
    const ItemResult result = items[active]->HandleKey(code);
    DrawItem(active);
    if (result == ItemResult::kPressed) return items[active]->PressAction();
    return std::nullopt;
  }
};

InputForm::InputForm(Console& console) : impl_(std::make_unique<Impl>(console)) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
InputForm::~InputForm() = default;

DateField& InputForm::AddDateField(FieldPlace place) {
  return impl_->Add(std::make_unique<DateFieldItem>(std::move(place)));
}

NumberField& InputForm::AddNumberField(FieldPlace place, int width, long min, long max,
                                       std::string initial) {
  auto& field = impl_->Add(std::make_unique<NumberFieldItem>(std::move(place), width, min, max));
  field.SetText(initial);
  return field;
}

TextField& InputForm::AddTextField(FieldPlace place, int width, std::size_t maxLength,
                                   std::function<bool(std::uint8_t)> accepts) {
  return impl_->Add(
      std::make_unique<TextFieldItem>(std::move(place), width, maxLength, std::move(accepts)));
}

PictureField& InputForm::AddPictureField(FieldPlace place, std::string picture,
                                         std::string allowed) {
  return impl_->Add(
      std::make_unique<PictureFieldItem>(std::move(place), std::move(picture), std::move(allowed)));
}

CheckBoxGroup& InputForm::AddCheckBoxGroup(Rect area, std::string title, std::string hint) {
  return impl_->Add(std::make_unique<CheckBoxGroupItem>(area, std::move(title), std::move(hint)));
}

Button& InputForm::AddButton(int x, int y, std::string text, int action, KeyCode altKey,
                             std::string hint) {
  return impl_->Add(
      std::make_unique<ButtonItem>(x, y, std::move(text), action, altKey, std::move(hint)));
}

void InputForm::SetControlKeys(std::vector<std::pair<KeyCode, FormAction>> keys) {
  impl_->controlKeys = std::move(keys);
}

void InputForm::AddHotKey(KeyCode code, FormAction action) {
  impl_->hotKeys.emplace_back(code, action);
}

void InputForm::SetHintPlace(int x, int y, TextAttribute attribute) {
  impl_->hintX = x;
  impl_->hintY = y;
  impl_->hintAttr = attribute;
}

int InputForm::Run() {
  Impl& f = *impl_;
  Screen& screen = f.GetScreen();
  // A copy, since Cursor() returns a reference to the state the form is about to change.
  const CursorState cursorBefore = screen.Cursor();
  if (!f.items.empty()) {
    f.active = std::min(f.active, f.items.size() - 1);
    f.items[f.active]->Activate();
    for (std::size_t i = 0; i < f.items.size(); ++i) f.DrawItem(i);
    f.ShowHint(f.items[f.active]->Hint());
  }
  for (;;) {
    // Repeated for each event, since an edit or a move may have changed the cell; GetInput then
    // shows the screen.
    if (!f.items.empty()) f.PlaceCursor();
    const InputEvent event = f.console.GetInput();
    if (const auto result = f.Handle(event)) {
      screen.PlaceCursor(cursorBefore.x, cursorBefore.y);
      if (cursorBefore.visible) {
        screen.CursorOn();
      } else {
        screen.CursorOff();
      }
      // After CursorOn, which would set the shape back to normal.
      screen.SetCursorShape(cursorBefore.shape);
      return *result;
    }
  }
}

std::size_t InputForm::ActiveIndex() const {
  return impl_->active;
}

void InputForm::SetActiveIndex(std::size_t index) {
  // Past the end means the last item: 9 among four gives 3. Without the test for an empty form,
  // size() - 1 would wrap to a huge number. Nothing is drawn until Run.
  impl_->active = impl_->items.empty() ? 0 : std::min(index, impl_->items.size() - 1);
}

void InputForm::Clear() {
  for (const auto& item : impl_->items) item->Clear();
  impl_->active = 0;
}

void AddButtons(InputForm& form, std::span<const ButtonPlace> buttons) {
  for (const ButtonPlace& b : buttons) {
    form.AddButton(b.x, b.y, std::string(b.caption), b.action, key::Alt(b.altLetter),
                   std::string(b.hint));
  }
}

}  // namespace bn
