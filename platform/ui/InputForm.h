#pragma once
// An input form: fields, check boxes and buttons visited in the order they
// were added, with a table of control keys and hot keys.
//
// A key is examined in this order: control keys and hot keys (and the
// buttons' Alt keys) act before the active item sees the key; every action
// except kEscape first asks the active item to accept its value and does
// nothing while it refuses (a date field refuses an invalid date, a number
// field a value out of range, each with the " Invalid Input! " box). Other
// keys go to the active item. Run() returns 3 (finish), 4 (escape) or a
// button's action code (9-17, or 3/4 for buttons that finish or escape).
//
// Every item shows its hint at the form's hint position while it is active.
//
// Keys of the toolkit: inside text, number and picture fields characters,
// Backspace, Del, Home, End, Left and Right edit (characters are inserted;
// one that the field cannot take is dropped); a date field is typed over
// place by place. On a button Enter and Space press it. Enter in a field, and
// any key an item does not use, does nothing. A click on an item makes it
// the active one (after the active item accepted) and, on a button, presses
// it. The " Invalid Input! " texts of the fields:
//   date:   " The date you entered is invalid. ", " Enter a date in the format:",
//           " MM/DD/YYYY"
//   range:  " The date you entered is too early. ", " The earliest acceptable date is: ",
//           " 01/01/1980" (and the same with "too late" / "latest")
//   number: " The number you entered is out of range. ",
//           " Enter a number in the following range: ", " 1 to 999"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/date/DateServices.h"
#include "platform/input/KeyCode.h"
#include "platform/screen/Cell.h"

namespace bn {

class Console;

inline constexpr int kFormFinish = 3;
inline constexpr int kFormEscape = 4;

enum class FormAction { kNextItem, kPreviousItem, kFinish, kEscape };

struct FieldPlace {
  int x = 1, y = 1;   // the field's first cell
  std::string label;  // drawn on the field's row ending one column before it
  std::string hint;   // shown while the item is active
};

// A button as a screen's table of them places it: `caption` with its hot
// letter between tildes, pressed from anywhere with Alt+`altLetter`.
struct ButtonPlace {
  int x, y;
  std::string_view caption;
  int action;
  char altLetter;
  std::string_view hint;
};

class FormItem;  // the common base of the item kinds (form/FormItem.h)

class InputForm {
 public:
  explicit InputForm(Console& console);
  ~InputForm();
  InputForm(const InputForm&) = delete;
  InputForm& operator=(const InputForm&) = delete;

  // Items, in visiting order. The returned references stay valid for the
  // form's lifetime.
  class DateField& AddDateField(FieldPlace place);
  // Whole number of up to `width` characters in [min, max]; an empty field
  // is accepted and reads as 0.
  class NumberField& AddNumberField(FieldPlace place, int width, long min, long max,
                                    std::string initial = {});
  // Text of at most `maxLength` characters shown in `width` cells (scrolled
  // sideways when longer), taking only the codes 32-255 that `accepts`
  // allows (default: all of them).
  class TextField& AddTextField(FieldPlace place, int width, std::size_t maxLength,
                                std::function<bool(std::uint8_t)> accepts = {});
  // Picture: '#' a digit (also '-' and '.'), '*' any character; `allowed`,
  // when not empty, limits every position to those characters.
  class PictureField& AddPictureField(FieldPlace place, std::string picture,
                                      std::string allowed = {});
  // The area's top row carries the title; the boxes follow one per row (see
  // form/CheckBoxGroupItem.h for the keys inside the group).
  class CheckBoxGroup& AddCheckBoxGroup(Rect area, std::string title, std::string hint = {});
  // `text` with the hot letter between tildes (" ~S~ave "); `action` is the
  // code Run returns; `altKey` presses it from anywhere.
  class Button& AddButton(int x, int y, std::string text, int action, KeyCode altKey,
                          std::string hint = {});

  // Control keys replace the default set (Tab next, Shift-Tab previous, F10
  // finish, Esc escape) as a whole; hot keys are added to them.
  void SetControlKeys(std::vector<std::pair<KeyCode, FormAction>> keys);
  void AddHotKey(KeyCode code, FormAction action);

  // Where hints go and in which colour (0 keeps the colours there); by
  // default column 10, row 24, attribute 0. A new hint first blanks the
  // one shown before.
  void SetHintPlace(int x, int y, TextAttribute attribute);

  // Draws every item and runs until an action ends the form. Values and the
  // active item are kept, so Run may be called again after an error.
  int Run();
  std::size_t ActiveIndex() const;
  void SetActiveIndex(std::size_t index);
  // Empties every field (check boxes cleared) and activates the first item.
  void Clear();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The item kinds, with the values callers read.
class DateField {
 public:
  virtual ~DateField() = default;
  // The text as shown, separators included ("03/07/1993"); empty when
  // nothing was typed.
  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view text) = 0;
  // DateTextToJulian of the text; an empty field reads as 01/01/1980.
  virtual JulianDay Value() const = 0;
  // Dates outside [earliest, latest] are refused too (none by default).
  virtual void SetRange(JulianDay earliest, JulianDay latest) = 0;
};

class NumberField {
 public:
  virtual ~NumberField() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view text) = 0;
  virtual long Value() const = 0;  // 0 when empty
};

class TextField {
 public:
  virtual ~TextField() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view text) = 0;
};

class PictureField {
 public:
  virtual ~PictureField() = default;
  // What was typed, without padding: zero to picture-length characters.
  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view text) = 0;
};

class CheckBoxGroup {
 public:
  virtual ~CheckBoxGroup() = default;
  // `text` with its hot letter between tildes ("~C~ompressed ").
  virtual void AddBox(std::string text, bool checked = false) = 0;
  virtual bool Checked(std::size_t index) const = 0;
  virtual void SetChecked(std::size_t index, bool checked) = 0;
};

class Button {
 public:
  virtual ~Button() = default;
  virtual int Action() const = 0;
};

// Adds each button of the table, in order.
void AddButtons(InputForm& form, std::span<const ButtonPlace> buttons);

}  // namespace bn
