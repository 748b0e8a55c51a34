#pragma once
// A group of check boxes, one item of the form. The area's top row is a
// rule with the group's title; the boxes stand one per row below it
// ("[X] Compressed"), and the rule becomes a whole frame when the area has
// a row to spare under the last box. While the group is active one box's
// mark is highlighted (the cursor stands in it): Space toggles it, Up and Down move the highlight
// (when the form has not taken those keys), a box's hot letter in either case highlights and
// toggles that box, and so does a click on its row.

#include "platform/ui/InputForm.h"
#include "platform/ui/form/FormItem.h"
#include "platform/ui/form/HotText.h"

namespace bn {

class CheckBoxGroupItem final : public FormItem, public CheckBoxGroup {
 public:
  CheckBoxGroupItem(Rect area, std::string title, std::string hint);

  // CheckBoxGroup
  void AddBox(std::string text, bool checked) override;
  bool Checked(std::size_t index) const override;
  void SetChecked(std::size_t index, bool checked) override;

  // FormItem
  void Draw(Screen& screen, const Theme& theme, bool active) const override;
  std::optional<std::pair<int, int>> CursorCell() const override;
  ItemResult HandleKey(KeyCode code) override;
  ItemResult HandleClick(int x, int y) override;
  bool Contains(int x, int y) const override { return area_.Contains(x, y); }
  void Clear() override;
  const std::string& Hint() const override { return hint_; }

 private:
  struct Box {
    HotText text;
    bool checked = false;
  };
  int RowOf(std::size_t index) const { return area_.y1 + 1 + static_cast<int>(index); }
  void Toggle(std::size_t index);

  Rect area_;
  std::string title_;
  std::string hint_;
  std::vector<Box> boxes_;
  std::size_t highlighted_ = 0;
};

}  // namespace bn
