#pragma once
// The pull-down menu: a bar of titles on row 1, each with a drop-down of
// items or none, status texts on row 25 and a list of hot keys.
//
// Textual form of an entry (at most 90 characters): an optional leading
// backslash marks a bar title; then the display text (the hot letter between
// two tildes); '"' and the status text; '"' and the id in decimal; '"' and the
// hot-key code in decimal. The hot-key code may be left out with its quote
// (0, none), and the id too (then the entry's position in the table, from 1).
// A display text that begins with '_' cannot be chosen (the underscore is not
// shown); an item whose text is "-" or "=" is a separator line.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/KeyCode.h"

namespace bn {

class Console;

using MenuCommandId = std::uint16_t;

struct MenuEntryParts {
  bool barTitle = false;
  std::string displayText;  // with tildes, as written (underscore removed)
  std::string shownText;    // without tildes
  char hotLetter = 0;       // the letter between the tildes, 0 if none
  int hotLetterIndex = -1;  // its index in shownText
  std::string statusText;
  MenuCommandId id = 0;
  KeyCode hotKey = 0;
  bool selectable = true;  // false for '_' entries and separators
  bool separator = false;
  int separatorStyle = 0;  // 1 for "-", 2 for "="
};

// `position` (from 1) is the id used when the text gives none.
MenuEntryParts ParseMenuEntry(std::string_view text, int position);

class PulldownMenu {
 public:
  explicit PulldownMenu(Console& console);
  ~PulldownMenu();
  PulldownMenu(const PulldownMenu&) = delete;
  PulldownMenu& operator=(const PulldownMenu&) = delete;

  // Adds every bar title in order (their hot keys to the list), then every
  // item to the drop-down of the title above it (their hot keys appended).
  void Build(const std::vector<std::string>& entries);

  // Runs the menu on the current screen. `firstKey` is acted on before any
  // input is read (0 for none); (mouseX, mouseY) a first mouse position.
  // Returns the chosen id, 0 when cancelled. The screen under drop-downs is
  // restored when they close; the bar and status row are left as drawn.
  // A key is examined in this order: F1 (the help beep, after the key hook),
  // the hot-key list (exact codes), the open drop-down's keys or the bar's,
  // then Alt + a title's hot letter. A mouse press (key::kMouseClick) on the
  // drop-down's close mark counts as key::kWindowClosed. The cursor is hidden
  // while the menu runs and shown again as it was.
  MenuCommandId Run(KeyCode firstKey, int mouseX, int mouseY);

  const std::vector<std::pair<KeyCode, MenuCommandId>>& HotKeys() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bn
