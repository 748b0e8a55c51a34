#pragma once
// Turns the bytes a terminal sends (text, key sequences, mouse reports) into
// the program's KeyCodes.
//
// A key sequence is read whole by the grammar terminals use: Esc [, any
// parameter bytes (0x30-0x3F), any intermediate bytes (0x20-0x2F) and one
// final byte (0x40-0x7E); or Esc O and one byte. A sequence the decoder does
// not know is dropped whole: its letters must never act as keys of their own,
// and its Esc never as Esc, or a form would be left without saving. Besides
// the sequences the terminal description names (Bind), the decoder knows the
// forms xterm, the Linux console and rxvt send, so that a wrong TERM still
// gives working keys.
//
// Terminals send Alt+letter as Esc followed by the letter, so an Esc alone
// cannot be told from the start of a key until a short while has passed
// with nothing more. The decoder never looks at a clock: while it reports
// Pending(), the caller waits for more input as long as KeyWaits says and
// calls Timeout() when none came. Tests drive it without any time passing.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/KeyCode.h"

namespace bn {

class KeyDecoder {
 public:
  // Text is read as UTF-8 until UseSingleByteText says otherwise.
  KeyDecoder() = default;

  // Text in a character set of one byte per character: `upperHalf[b - 128]`
  // is the Unicode character of byte b from 128 up, 0 where it has none.
  void UseSingleByteText(const std::array<char32_t, 128>& upperHalf);
  // A sequence that the terminal's description gives for a key; it is taken
  // ahead of the built-in forms. Sequences that do not begin with Esc are
  // ignored: the control characters are decoded as themselves.
  void Bind(std::string_view sequence, KeyCode code);

  // Bytes as the terminal sent them.
  void Feed(std::uint8_t byte);
  void Feed(std::string_view bytes);
  // The wait for more input while Pending() ran out.
  void Timeout();

  // What came so far may still be the start of something longer.
  bool Pending() const { return state_ != State::kGround; }
  // What is pending may be a key pressed alone (Esc, Alt-O): the wait for
  // more must be short. Past that, a sequence is known to be one and its rest
  // may be waited for longer.
  bool MayBeLoneKey() const;

  // The next decoded event, oldest first.
  std::optional<InputEvent> Next();
  bool HasEvent() const { return !events_.empty(); }
  // Whether text was refused since the last call (so the caller can beep):
  // a character code page 437 lacks, or bytes that are no character.
  bool TakeRefused();

 private:
  enum class State {
    kGround,
    kEscape,     // Esc, perhaps after another Esc (metaEsc_)
    kCsi,        // Esc [ ...
    kSs3,        // Esc O ...
    kLinuxFKey,  // Esc [ [, the Linux console's F1-F5, one byte to come
    kX10Mouse,   // Esc [ M, three raw bytes to come
    kUtf8,       // inside a multi-byte character
  };

  void FeedGround(std::uint8_t byte);
  void FeedEscape(std::uint8_t byte);
  void FeedCsi(std::uint8_t byte);
  void FeedSs3(std::uint8_t byte);
  void FeedUtf8(std::uint8_t byte);
  void StartText(std::uint8_t byte);
  void Character(char32_t ch);
  void Refuse();
  // The sequence in `sequence_` is complete: its key, if it is one.
  void Finish();
  void FinishX10Mouse();
  // Drops a sequence that a stray byte broke, then decodes that byte anew.
  void Abandon(std::uint8_t byte);
  void Reset();
  void Emit(KeyCode code, int x = 0, int y = 0) { events_.push_back({code, x, y}); }

  std::deque<InputEvent> events_;
  State state_ = State::kGround;
  // Esc Esc: the first one is Alt on what the second begins.
  bool metaEsc_ = false;
  // Alt with a character that is no letter: the character is dropped.
  bool dropCharacter_ = false;
  // The sequence from its Esc on (without a first Esc of metaEsc_).
  std::string sequence_;
  bool overlong_ = false;
  // UTF-8 under way: the character so far, bytes still to come, the least
  // value its length may carry (shorter forms are refused).
  char32_t utf8Value_ = 0;
  int utf8Missing_ = 0;
  char32_t utf8Least_ = 0;
  bool refused_ = false;
  std::optional<std::array<char32_t, 128>> singleByte_;
  std::vector<std::pair<std::string, KeyCode>> bound_;
};

// How long the caller waits for more of what the decoder holds. After an Esc
// (or Esc O) the wait is short, since a key's sequence comes in one burst;
// over a slow link that splits it, the user sets ESCDELAY in milliseconds,
// as for curses programs. Once a sequence has begun, its rest may take
// longer, and never less than after an Esc.
struct KeyWaits {
  static constexpr int kDefaultLoneKeyMs = 50;
  static constexpr int kSequenceMs = 250;
  // An Esc that waits longer than this would seem not to work at all.
  static constexpr int kLongestLoneKeyMs = 10000;

  // From ESCDELAY's value (null when unset): a decimal number of
  // milliseconds; anything else keeps the default.
  static KeyWaits FromEscDelay(const char* value);
  int For(const KeyDecoder& decoder) const {
    return decoder.MayBeLoneKey() ? loneKeyMs : sequenceMs;
  }

  int loneKeyMs = kDefaultLoneKeyMs;
  int sequenceMs = kSequenceMs;
};

}  // namespace bn
