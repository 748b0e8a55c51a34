#pragma once
// A push button: its text with the hot letter lit, pressed by Enter, Space,
// a click or its Alt key from anywhere in the form.

#include "platform/ui/InputForm.h"
#include "platform/ui/form/FormItem.h"
#include "platform/ui/form/HotText.h"

namespace bn {

class ButtonItem final : public FormItem, public Button {
 public:
  ButtonItem(int x, int y, std::string text, int action, KeyCode altKey, std::string hint);

  int Action() const override { return action_; }

  void Draw(Screen& screen, const Theme& theme, bool active) const override;
  ItemResult HandleKey(KeyCode code) override;
  ItemResult HandleClick(int, int) override { return ItemResult::kPressed; }
  bool Contains(int x, int y) const override;
  void Clear() override {}
  const std::string& Hint() const override { return hint_; }
  KeyCode PressKey() const override { return altKey_; }
  int PressAction() const override { return action_; }

 private:
  int x_;
  int y_;
  HotText text_;
  int action_;
  KeyCode altKey_;
  std::string hint_;
};

}  // namespace bn
