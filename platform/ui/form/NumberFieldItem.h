#pragma once
// A whole number of up to `width` characters: digits with an optional
// leading minus. Leaving it checks the range; an empty field passes and
// reads as 0.

#include "platform/ui/form/LineField.h"

namespace bn {

class NumberFieldItem final : public LineField, public NumberField {
 public:
  NumberFieldItem(FieldPlace place, int width, long min, long max);

  std::string Text() const override { return Content(); }
  void SetText(std::string_view text) override { Assign(text); }
  long Value() const override;
  std::vector<std::string> Problem() const override;

 private:
  bool Allows(std::string_view candidate) const override;
  long min_;
  long max_;
};

}  // namespace bn
