#pragma once
// The common base of the items of an InputForm. The form owns the items,
// routes keys and clicks to the active one and asks it to accept its value
// before any control key, hot key or button moves away from it.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/screen/Screen.h"
#include "platform/ui/Theme.h"

namespace bn {

// What an item did with a key or click it was given.
enum class ItemResult {
  kIgnored,  // not the item's key (Enter in a field): the form does nothing either
  kHandled,  // the item used it and has drawn itself again
  kPressed,  // a button was pressed: the form ends with the button's action
};

class FormItem {
 public:
  virtual ~FormItem() = default;

  // Label, frame and value; `active` gives the item its highlighted look.
  virtual void Draw(Screen& screen, const Theme& theme, bool active) const = 0;
  // Where the cursor stands while the item is active; none hides it.
  virtual std::optional<std::pair<int, int>> CursorCell() const { return std::nullopt; }

  virtual ItemResult HandleKey(KeyCode code) = 0;
  // A click on a cell for which Contains() is true.
  virtual ItemResult HandleClick(int x, int y) = 0;
  virtual bool Contains(int x, int y) const = 0;

  // Empty when the value may be left; otherwise the lines of the
  // " Invalid Input! " box that explains why not.
  virtual std::vector<std::string> Problem() const { return {}; }
  // Called when the item becomes the active one.
  virtual void Activate() {}
  virtual void Clear() = 0;

  virtual const std::string& Hint() const = 0;
  // The Alt key that presses a button from anywhere in the form, 0 for none.
  virtual KeyCode PressKey() const { return key::kNone; }
  // The code Run returns when the item is pressed.
  virtual int PressAction() const { return 0; }
};

}  // namespace bn
