#pragma once
// A field of fixed positions: '#' takes a digit, a minus sign or a point,
// '*' (and any other picture character) takes any character. A non-empty
// `allowed` set further limits every position to exactly its characters.

#include "platform/ui/form/LineField.h"

namespace bn {

class PictureFieldItem final : public LineField, public PictureField {
 public:
  PictureFieldItem(FieldPlace place, std::string picture, std::string allowed);

  std::string Text() const override { return Content(); }
  void SetText(std::string_view text) override { Assign(text); }

 private:
  bool Allows(std::string_view candidate) const override;
  std::string picture_;
  std::string allowed_;
};

}  // namespace bn
