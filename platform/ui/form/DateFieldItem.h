#pragma once
// A date in form 1: ten cells "MM/DD/YYYY" whose separators stand fixed, so
// the eight digit places are typed over one by one and the cursor skips the
// separators. Leaving it refuses a date that is partly typed or impossible
// (and, when a range is set, one outside it); an empty field passes.

#include <array>

#include "platform/ui/InputForm.h"
#include "platform/ui/form/FormItem.h"

namespace bn {

class DateFieldItem final : public FormItem, public DateField {
 public:
  explicit DateFieldItem(FieldPlace place);

  // DateField
  std::string Text() const override;
  void SetText(std::string_view text) override;
  JulianDay Value() const override;
  void SetRange(JulianDay earliest, JulianDay latest) override;

  // FormItem
  void Draw(Screen& screen, const Theme& theme, bool active) const override;
  std::optional<std::pair<int, int>> CursorCell() const override;
  ItemResult HandleKey(KeyCode code) override;
  ItemResult HandleClick(int x, int y) override;
  bool Contains(int x, int y) const override;
  std::vector<std::string> Problem() const override;
  void Activate() override { cursor_ = 0; }
  void Clear() override;
  const std::string& Hint() const override { return place_.hint; }

 private:
  static constexpr std::size_t kDigits = 8;
  bool IsEmpty() const;

  FieldPlace place_;
  std::array<char, kDigits> digits_;  // ' ' where nothing is typed
  std::size_t cursor_ = 0;            // digit place; kDigits after the last
  JulianDay earliest_;
  JulianDay latest_;
};

}  // namespace bn
