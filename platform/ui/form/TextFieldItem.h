#pragma once
// A free text field; by default it takes every character code 32-255 (one
// byte of the stored 8-bit text).

#include <functional>

#include "platform/ui/form/LineField.h"

namespace bn {

class TextFieldItem final : public LineField, public TextField {
 public:
  using Accepts = std::function<bool(std::uint8_t)>;
  TextFieldItem(FieldPlace place, int width, std::size_t maxLength, Accepts accepts);

  std::string Text() const override { return Content(); }
  void SetText(std::string_view text) override { Assign(text); }

 private:
  bool Allows(std::string_view candidate) const override;
  Accepts accepts_;
};

}  // namespace bn
