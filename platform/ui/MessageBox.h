#pragma once
// A framed box of lines with one button, centred on the screen. Show() draws
// it, waits until it is closed (the button by Enter, Space, a click or its
// hot key; or Esc) and restores the screen beneath.
//
// Layout: a double frame sized to the longest of the lines, the title and
// the button, with one blank column inside each side; the title in the top
// border, the lines from the row below it, an empty row, the button centred
// on the row above the bottom border. The default button is " ~O~k ".

#include <memory>
#include <string>
#include <vector>

#include "platform/input/KeyCode.h"

namespace bn {

class Console;

class MessageBox {
 public:
  MessageBox(Console& console, std::string title);
  ~MessageBox();

  void AddLine(std::string line);
  // `text` with its hot letter between tildes (" ~D~one "); `hotKey` is a
  // character code (either case works) or an Alt code.
  void SetButton(std::string text, KeyCode hotKey);
  // When set, any key closes the box as well (a click only on the button).
  void CloseOnAnyKey(bool anyKey = true);
  void Show();

  const std::vector<std::string>& Lines() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The toolkit's " Invalid Input! " box with the given lines, after the error
// sound; any key closes it.
void ShowInvalidInput(Console& console, const std::vector<std::string>& lines);

}  // namespace bn
