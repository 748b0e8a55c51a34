#pragma once
// Turns what a terminal library reports (characters, keys it recognised by
// their escape sequences, mouse presses) into the program's KeyCodes.
//
// Terminals send Alt+letter as Esc followed by the letter, so an Esc alone
// cannot be told from the start of an Alt key until a short while has passed
// with nothing more. The decoder never looks at a clock: after an Esc it
// reports Pending(), and the caller waits briefly for more input and calls
// Timeout() when none came. Tests drive it without any time passing.

#include <deque>
#include <optional>

#include "platform/input/KeyCode.h"

namespace bn {

class KeyDecoder {
 public:
  // A character as the terminal sent it (a Unicode code point, controls
  // included): Enter as CR or LF is 13, DEL and BS are Backspace (8), other
  // controls are themselves, text is turned into its code page 437 byte.
  // Text with no such byte is refused: no event, and TakeRefused() says so.
  void FeedChar(char32_t ch);
  // A key the library recognised, already as its KeyCode (F1, Up, Ctrl-PgDn,
  // Enter from the keypad ...). kNone is ignored.
  void FeedKey(KeyCode code);
  // A mouse press at the cell (x, y), counted from 1.
  void FeedMouse(int x, int y);
  // The short wait after an Esc has passed with no more input: it was Esc.
  void Timeout();

  // An Esc waits to learn whether a letter follows.
  bool Pending() const { return escPending_; }
  // The next decoded event, oldest first.
  std::optional<InputEvent> Next();
  bool HasEvent() const { return !events_.empty(); }
  // Whether text was refused since the last call (so the caller can beep).
  bool TakeRefused();

 private:
  void Emit(KeyCode code, int x = 0, int y = 0) { events_.push_back({code, x, y}); }
  void FlushEsc();

  std::deque<InputEvent> events_;
  bool escPending_ = false;
  bool refused_ = false;
};

}  // namespace bn
