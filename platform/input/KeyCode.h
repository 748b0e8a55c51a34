#pragma once
// Input event codes: characters 1-255 as themselves, other keys 256 + the PC
// scan code, mouse and window events from 513.

#include <cstdint>

namespace bn {

using KeyCode = std::uint16_t;

namespace key {
inline constexpr KeyCode kNone = 0;
inline constexpr KeyCode kBackspace = 8;
inline constexpr KeyCode kTab = 9;
inline constexpr KeyCode kEnter = 13;
inline constexpr KeyCode kEsc = 27;
inline constexpr KeyCode kSpace = 32;

inline constexpr KeyCode kExtended = 256;
inline constexpr KeyCode kShiftTab = kExtended + 15;
inline constexpr KeyCode kF1 = kExtended + 59;  // 315
inline constexpr KeyCode kF2 = kExtended + 60;
inline constexpr KeyCode kF3 = kExtended + 61;
inline constexpr KeyCode kF4 = kExtended + 62;  // 318
inline constexpr KeyCode kF5 = kExtended + 63;  // 319
inline constexpr KeyCode kF6 = kExtended + 64;
inline constexpr KeyCode kF7 = kExtended + 65;
inline constexpr KeyCode kF8 = kExtended + 66;
inline constexpr KeyCode kF9 = kExtended + 67;
inline constexpr KeyCode kF10 = kExtended + 68;    // 324
inline constexpr KeyCode kHome = kExtended + 71;   // 327
inline constexpr KeyCode kUp = kExtended + 72;     // 328
inline constexpr KeyCode kPgUp = kExtended + 73;   // 329
inline constexpr KeyCode kLeft = kExtended + 75;   // 331
inline constexpr KeyCode kRight = kExtended + 77;  // 333
inline constexpr KeyCode kEnd = kExtended + 79;    // 335
inline constexpr KeyCode kDown = kExtended + 80;   // 336
inline constexpr KeyCode kPgDn = kExtended + 81;   // 337
inline constexpr KeyCode kIns = kExtended + 82;
inline constexpr KeyCode kDel = kExtended + 83;
inline constexpr KeyCode kCtrlF5 = kExtended + 98;  // 354
inline constexpr KeyCode kAltF5 = kExtended + 108;  // 364
inline constexpr KeyCode kCtrlLeft = kExtended + 115;
inline constexpr KeyCode kCtrlRight = kExtended + 116;
inline constexpr KeyCode kCtrlEnd = kExtended + 117;
inline constexpr KeyCode kCtrlPgDn = kExtended + 118;  // 374
inline constexpr KeyCode kCtrlHome = kExtended + 119;
inline constexpr KeyCode kCtrlPgUp = kExtended + 132;  // 388
inline constexpr KeyCode kF11 = kExtended + 133;
inline constexpr KeyCode kF12 = kExtended + 134;

inline constexpr KeyCode kMouseClick = 513;
inline constexpr KeyCode kWindowClosed = 600;

// Alt + letter: 256 + the letter key's scan code (Alt-T 276, Alt-S 287 ...).
constexpr KeyCode Alt(char letter) {
  constexpr unsigned char kScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                       49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return kNone;
  return static_cast<KeyCode>(kExtended + kScan[letter - 'A']);
}
// The upper-case letter of an Alt+letter code, or 0.
constexpr char AltLetter(KeyCode code) {
  for (char c = 'A'; c <= 'Z'; ++c) {
    if (Alt(c) == code) return c;
  }
  return 0;
}
constexpr bool IsCharacter(KeyCode code) { return code >= 1 && code <= 255; }
// The upper-case letter of a character code that is an ASCII letter, or 0.
// Hot letters are ASCII: a byte of code page 437 is no letter of the user's
// locale, whose case rules (a Turkish dotted I) must not reach them either.
constexpr char AsciiLetter(KeyCode code) {
  if (code >= 'a' && code <= 'z') return static_cast<char>(code - 'a' + 'A');
  if (code >= 'A' && code <= 'Z') return static_cast<char>(code);
  return 0;
}

}  // namespace key

// One event from the terminal: a key, or a mouse press with its cell
// (columns and rows from 1).
struct InputEvent {
  KeyCode code = key::kNone;
  int x = 0;
  int y = 0;
};

}  // namespace bn
