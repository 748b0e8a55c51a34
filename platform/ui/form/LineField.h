#pragma once
// The editing line shared by text, number and picture fields: a text of at
// most `maxLength` characters shown in `width` cells, inserted at the
// cursor, scrolled sideways when it is longer than the cells. What may be
// typed is decided by the kind of field (Allows).

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ui/InputForm.h"
#include "platform/ui/form/FormItem.h"

namespace bn {

class LineField : public FormItem {
 public:
  LineField(FieldPlace place, int width, std::size_t maxLength);

  void Draw(Screen& screen, const Theme& theme, bool active) const override;
  std::optional<std::pair<int, int>> CursorCell() const override;
  // Characters, Backspace, Del, Home, End, Left and Right; the rest is the
  // form's. A character that cannot be taken is dropped without a sound.
  ItemResult HandleKey(KeyCode code) override;
  ItemResult HandleClick(int x, int y) override;
  bool Contains(int x, int y) const override;
  void Activate() override;
  void Clear() override;
  const std::string& Hint() const override { return place_.hint; }

 protected:
  // Whether `candidate` may become the text after a character was typed.
  virtual bool Allows(std::string_view candidate) const = 0;
  const std::string& Content() const { return text_; }
  // Replaces the text (cut to the length limit) and puts the cursor first.
  void Assign(std::string_view text);

 private:
  void KeepCursorInView();

  FieldPlace place_;
  int width_;
  std::size_t maxLength_;
  std::string text_;
  std::size_t cursor_ = 0;  // 0 .. text_.size()
  std::size_t offset_ = 0;  // first character shown
};

}  // namespace bn
