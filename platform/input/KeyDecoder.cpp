#include "platform/input/KeyDecoder.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/screen/Cp437.h"

namespace bn {
namespace {

constexpr std::uint8_t kEscByte = 0x1B;
constexpr char32_t kCr = 13, kLf = 10, kBs = 8, kDel = 127;

// No key sequence is this long; a longer one is read to its end and dropped,
// so that hostile input cannot make the decoder hold more than this.
constexpr std::size_t kMaxSequence = 32;
// Parameters past these never belong to a key or a mouse report.
constexpr int kMaxParameters = 4;
constexpr int kMaxParameterValue = 9999;

bool IsLetter(std::uint8_t b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}
bool IsParameterByte(std::uint8_t b) {
  return b >= 0x30 && b <= 0x3F;
}
bool IsIntermediateByte(std::uint8_t b) {
  return b >= 0x20 && b <= 0x2F;
}
bool IsFinalByte(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}

// Modifiers as xterm counts them in its parameter: 1 + Shift 1 + Alt 2 +
// Ctrl 4 (+ Meta 8, taken as Alt).
enum Modifier : unsigned { kNoMods = 0, kShift = 1, kAlt = 2, kCtrl = 4 };

std::optional<unsigned> ModifiersOf(int parameter) {
  if (parameter < 1 || parameter > 16) return std::nullopt;
  const unsigned bits = static_cast<unsigned>(parameter - 1);
  return (bits & 7u) | ((bits & 8u) != 0 ? kAlt : 0u);
}

// The keys that have PC codes with and without Shift, Ctrl and Alt: the PC
// scan code of each form (Shift leaves the cursor keys as they are).
struct NamedKey {
  std::uint8_t plain, shift, ctrl, alt;
};
// clang-format off
enum Named {
  kUp, kDown, kRight, kLeft, kHome, kEnd, kPgUp, kPgDn, kIns, kDelete,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
};
constexpr NamedKey kNamedKeys[] = {
    {72, 72, 141, 152}, {80, 80, 145, 160}, {77, 77, 116, 157}, {75, 75, 115, 155},
    {71, 71, 119, 151}, {79, 79, 117, 159}, {73, 73, 132, 153}, {81, 81, 118, 161},
    {82, 82, 146, 162}, {83, 83, 147, 163},
    {59, 84, 94, 104}, {60, 85, 95, 105}, {61, 86, 96, 106}, {62, 87, 97, 107},
    {63, 88, 98, 108}, {64, 89, 99, 109}, {65, 90, 100, 110}, {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
};
// clang-format on

// On the PC, Alt wins over Ctrl and Ctrl over Shift.
KeyCode CodeOf(Named key, unsigned mods) {
  const NamedKey& k = kNamedKeys[key];
  const std::uint8_t scan = (mods & kAlt) != 0     ? k.alt
                            : (mods & kCtrl) != 0  ? k.ctrl
                            : (mods & kShift) != 0 ? k.shift
                                                   : k.plain;
  return static_cast<KeyCode>(key::kExtended + scan);
}

// The Alt form of a key that came after an extra Esc (a terminal's way of
// sending Alt with a key that has a sequence). A key with no Alt form, or
// one already modified, stays as it is.
KeyCode WithAlt(KeyCode code) {
  for (const NamedKey& k : kNamedKeys) {
    if (code == key::kExtended + k.plain) return static_cast<KeyCode>(key::kExtended + k.alt);
  }
  return code;
}

// Esc [ n ~: the vt220 editing keys and function keys, with rxvt's Home and
// End. The numbers 25 and up name keys the PC keyboard does not have.
struct TildeKey {
  int number;
  Named key;
};
constexpr TildeKey kTildeKeys[] = {
    {1, kHome}, {2, kIns}, {3, kDelete}, {4, kEnd},  {5, kPgUp}, {6, kPgDn}, {7, kHome},
    {8, kEnd},  {11, kF1}, {12, kF2},    {13, kF3},  {14, kF4},  {15, kF5},  {17, kF6},
    {18, kF7},  {19, kF8}, {20, kF9},    {21, kF10}, {23, kF11}, {24, kF12},
};

// Esc [ X and Esc O X by their final letter: cursor keys, Home, End, F1-F4.
struct LetterKey {
  char final;
  Named key;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', kUp},  {'B', kDown}, {'C', kRight}, {'D', kLeft}, {'H', kHome},
    {'F', kEnd}, {'P', kF1},   {'Q', kF2},    {'R', kF3},   {'S', kF4},
};
// rxvt's modified cursor keys: Esc [ a-d with Shift, Esc O a-d with Ctrl.
constexpr char kRxvtArrows[] = "abcd";
constexpr Named kRxvtArrowKeys[] = {kUp, kDown, kRight, kLeft};

// Esc O X from the numeric keypad in its application mode: what the key
// would have typed otherwise.
struct KeypadKey {
  char final;
  KeyCode code;
};
constexpr KeypadKey kKeypadKeys[] = {
    {'M', key::kEnter}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'},
    {'o', '/'},         {'X', '='}, {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'},
    {'t', '4'},         {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'},
};

// The numeric parameters of a sequence, "" or "1;5" or "<0;10;5". False when
// they are no such list (sub-parameters, too many, too large).
struct Parameters {
  char marker = 0;  // a leading private marker: < = > ?
  int count = 0;
  int value[kMaxParameters] = {};
};
bool ParseParameters(std::string_view text, Parameters& p) {
  if (!text.empty() && text.front() >= '<' && text.front() <= '?') {
    p.marker = text.front();
    text.remove_prefix(1);
  }
  if (text.empty()) return true;
  p.count = 1;
  for (const char c : text) {
    if (c == ';') {
      if (++p.count > kMaxParameters) return false;
    } else if (c >= '0' && c <= '9') {
      int& v = p.value[p.count - 1];
      v = v * 10 + (c - '0');
      if (v > kMaxParameterValue) return false;
    } else {
      return false;
    }
  }
  return true;
}

InputEvent Key(KeyCode code) {
  return InputEvent{code, 0, 0};
}

std::optional<InputEvent> LetterKeyOf(char final, unsigned mods) {
  for (const LetterKey& k : kLetterKeys) {
    if (k.final == final) return Key(CodeOf(k.key, mods));
  }
  return std::nullopt;
}

// Esc [ < button ; x ; y M: a press in xterm's SGR mouse report. Only a
// press of the left button counts, with or without Shift, Alt or Ctrl; a
// release ("m"), a drag or a wheel is no event of the program's.
std::optional<InputEvent> SgrMouse(const Parameters& p, char final) {
  constexpr int kModifierBits = 4 | 8 | 16;
  if (final != 'M' || p.count != 3) return std::nullopt;
  if ((p.value[0] & ~kModifierBits) != 0 || p.value[1] < 1 || p.value[2] < 1) return std::nullopt;
  return InputEvent{key::kMouseClick, p.value[1], p.value[2]};
}

// Esc [ params final.
std::optional<InputEvent> ControlSequence(std::string_view body, char final) {
  Parameters p;
  if (!ParseParameters(body, p)) return std::nullopt;
  if (p.marker == '<') return SgrMouse(p, final);
  if (p.marker != 0) return std::nullopt;

  if (final == '~' || final == '^' || final == '$' || final == '@') {
    // vt220 and xterm: n ; modifiers ~. rxvt marks the modifiers in the final
    // byte instead: ^ Ctrl, $ Shift, @ both.
    if (p.count < 1 || p.count > (final == '~' ? 2 : 1)) return std::nullopt;
    std::optional<unsigned> mods = ModifiersOf(p.count == 2 ? p.value[1] : 1);
    if (!mods) return std::nullopt;
    if (final == '^') *mods |= kCtrl;
    if (final == '$') *mods |= kShift;
    if (final == '@') *mods |= kCtrl | kShift;
    for (const TildeKey& k : kTildeKeys) {
      if (k.number == p.value[0]) return Key(CodeOf(k.key, *mods));
    }
    return std::nullopt;
  }

  for (int i = 0; i < 4; ++i) {
    if (final == kRxvtArrows[i] && p.count == 0) return Key(CodeOf(kRxvtArrowKeys[i], kShift));
  }
  // Unmodified: no parameters (or a lone 1); modified: 1 ; modifiers.
  if (p.count > 2 || (p.count >= 1 && p.value[0] != 1)) return std::nullopt;
  const std::optional<unsigned> mods = ModifiersOf(p.count == 2 ? p.value[1] : 1);
  if (!mods) return std::nullopt;
  if (final == 'Z') {
    // Shift-Tab; with Ctrl or Alt as well it has no PC code.
    if ((*mods & ~static_cast<unsigned>(kShift)) != 0) return std::nullopt;
    return Key(key::kShiftTab);
  }
  return LetterKeyOf(final, *mods);
}

// Esc O final, some terminals with the modifier digits before the final.
std::optional<InputEvent> SingleShift(std::string_view body, char final) {
  Parameters p;
  if (!ParseParameters(body, p) || p.marker != 0 || p.count > 1) return std::nullopt;
  const std::optional<unsigned> mods = ModifiersOf(p.count == 1 ? p.value[0] : 1);
  if (!mods) return std::nullopt;
  if (*mods == kNoMods) {
    for (const KeypadKey& k : kKeypadKeys) {
      if (k.final == final) return Key(k.code);
    }
    for (int i = 0; i < 4; ++i) {
      if (final == kRxvtArrows[i]) return Key(CodeOf(kRxvtArrowKeys[i], kCtrl));
    }
  }
  return LetterKeyOf(final, *mods);
}

// A whole sequence from its Esc: the key or mouse press of one of the forms
// the decoder knows of itself.
std::optional<InputEvent> BuiltInSequence(std::string_view sequence) {
  const char final = sequence.back();
  const std::string_view body = sequence.substr(2, sequence.size() - 3);
  if (sequence[1] == 'O') return SingleShift(body, final);
  if (sequence.size() == 4 && sequence[2] == '[') {
    // The Linux console: Esc [ [ A to E are F1 to F5.
    if (final >= 'A' && final <= 'E')
      return Key(CodeOf(static_cast<Named>(kF1 + (final - 'A')), 0));
    return std::nullopt;
  }
  return ControlSequence(body, final);
}

}  // namespace

void KeyDecoder::UseSingleByteText(const std::array<char32_t, 128>& upperHalf) {
  singleByte_ = upperHalf;
}

void KeyDecoder::Bind(std::string_view sequence, KeyCode code) {
  if (sequence.size() < 2 || static_cast<std::uint8_t>(sequence.front()) != kEscByte) return;
  const auto known = std::find_if(bound_.begin(), bound_.end(),
                                  [&](const auto& entry) { return entry.first == sequence; });
  if (known == bound_.end()) bound_.emplace_back(sequence, code);
}

bool KeyDecoder::MayBeLoneKey() const {
  return state_ == State::kEscape || (state_ == State::kSs3 && sequence_.size() == 2);
}

void KeyDecoder::Feed(std::string_view bytes) {
  for (const char c : bytes) Feed(static_cast<std::uint8_t>(c));
}

void KeyDecoder::Feed(std::uint8_t byte) {
  switch (state_) {
    case State::kGround:
      FeedGround(byte);
      return;
    case State::kEscape:
      FeedEscape(byte);
      return;
    case State::kCsi:
      FeedCsi(byte);
      return;
    case State::kSs3:
      FeedSs3(byte);
      return;
    case State::kLinuxFKey:
      if (!IsFinalByte(byte)) return Abandon(byte);
      sequence_.push_back(static_cast<char>(byte));
      return Finish();
    case State::kX10Mouse:
      sequence_.push_back(static_cast<char>(byte));
      if (sequence_.size() == 6) FinishX10Mouse();
      return;
    case State::kUtf8:
      FeedUtf8(byte);
      return;
  }
}

void KeyDecoder::FeedGround(std::uint8_t byte) {
  if (byte == kEscByte) {
    state_ = State::kEscape;
    sequence_.assign(1, static_cast<char>(kEscByte));
  } else if (byte < 0x80) {
    Character(byte);
  } else {
    StartText(byte);
  }
}

void KeyDecoder::FeedEscape(std::uint8_t byte) {
  if (byte == kEscByte) {
    // Three in a row: the first was a key of its own.
    if (metaEsc_) Emit(key::kEsc);
    metaEsc_ = true;
    return;
  }
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::kCsi : State::kSs3;
    sequence_.push_back(static_cast<char>(byte));
    return;
  }
  // Esc Esc letter: Esc pressed, then Alt+letter.
  const bool escFirst = metaEsc_;
  Reset();
  if (escFirst) Emit(key::kEsc);
  if (IsLetter(byte)) {
    Emit(key::Alt(static_cast<char>(byte)));
  } else if (byte >= 0x80) {
    // Alt with a character of more than one byte: read it whole, then drop it.
    dropCharacter_ = true;
    StartText(byte);
  }
  // Alt with any other character has no code in the program: dropped.
}

void KeyDecoder::FeedCsi(std::uint8_t byte) {
  // rxvt ends its Shift forms with "$", an intermediate byte by the grammar,
  // right after the key's number.
  const bool rxvtShift = byte == '$' && sequence_.size() > 2 &&
                         std::all_of(sequence_.begin() + 2, sequence_.end(),
                                     [](char c) { return c >= '0' && c <= '9'; });
  if (!rxvtShift && (IsParameterByte(byte) || IsIntermediateByte(byte))) {
    if (sequence_.size() < kMaxSequence) {
      sequence_.push_back(static_cast<char>(byte));
    } else {
      overlong_ = true;
    }
    return;
  }
  if (!rxvtShift && !IsFinalByte(byte)) return Abandon(byte);
  if (sequence_.size() == 2 && byte == '[') {
    state_ = State::kLinuxFKey;
    sequence_.push_back('[');
    return;
  }
  if (sequence_.size() == 2 && byte == 'M') {
    state_ = State::kX10Mouse;
    sequence_.push_back('M');
    return;
  }
  sequence_.push_back(static_cast<char>(byte));
  Finish();
}

void KeyDecoder::FeedSs3(std::uint8_t byte) {
  if (IsParameterByte(byte)) {
    if (sequence_.size() < kMaxSequence) {
      sequence_.push_back(static_cast<char>(byte));
    } else {
      overlong_ = true;
    }
    return;
  }
  if (!IsFinalByte(byte)) return Abandon(byte);
  sequence_.push_back(static_cast<char>(byte));
  Finish();
}

void KeyDecoder::StartText(std::uint8_t byte) {
  if (singleByte_) {
    const char32_t ch = (*singleByte_)[byte - 0x80];
    if (ch == 0) return Refuse();
    return Character(ch);
  }
  // The lead byte gives the length; C0, C1 and F5 up start no character.
  if (byte >= 0xC2 && byte <= 0xDF) {
    utf8Missing_ = 1;
    utf8Least_ = 0x80;
    utf8Value_ = byte & 0x1F;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    utf8Missing_ = 2;
    utf8Least_ = 0x800;
    utf8Value_ = byte & 0x0F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    utf8Missing_ = 3;
    utf8Least_ = 0x10000;
    utf8Value_ = byte & 0x07;
  } else {
    return Refuse();
  }
  state_ = State::kUtf8;
}

void KeyDecoder::FeedUtf8(std::uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    Refuse();
    return Abandon(byte);
  }
  utf8Value_ = (utf8Value_ << 6) | (byte & 0x3F);
  if (--utf8Missing_ > 0) return;
  Reset();
  const bool surrogate = utf8Value_ >= 0xD800 && utf8Value_ <= 0xDFFF;
  if (utf8Value_ < utf8Least_ || utf8Value_ > 0x10FFFF || surrogate) return Refuse();
  Character(utf8Value_);
}

void KeyDecoder::Character(char32_t ch) {
  if (dropCharacter_) {
    dropCharacter_ = false;
    return;
  }
  if (ch == kCr || ch == kLf) {
    Emit(key::kEnter);
  } else if (ch == kBs || ch == kDel) {
    Emit(key::kBackspace);
  } else if (ch == 0) {
    // Ctrl-Space: no code of its own (0 means "no key").
  } else if (ch < 32) {
    Emit(static_cast<KeyCode>(ch));
  } else if (const auto byte = UnicodeToCp437(ch)) {
    Emit(*byte);
  } else {
    refused_ = true;
  }
}

void KeyDecoder::Refuse() {
  refused_ = true;
  dropCharacter_ = false;
}

void KeyDecoder::Finish() {
  const bool meta = metaEsc_;
  const bool overlong = overlong_;
  const std::string sequence = std::move(sequence_);
  Reset();
  if (overlong) return;
  for (const auto& [bound, code] : bound_) {
    if (bound == sequence) {
      Emit(meta ? WithAlt(code) : code);
      return;
    }
  }
  std::optional<InputEvent> event = BuiltInSequence(sequence);
  if (!event) return;
  if (meta && event->code != key::kMouseClick) event->code = WithAlt(event->code);
  events_.push_back(*event);
}

// Esc [ M button x y, each byte 32 + its value (xterm's first mouse report):
// a press of the left button, with or without modifiers, counts.
void KeyDecoder::FinishX10Mouse() {
  constexpr int kOffset = 32;
  constexpr int kButtonBits = 3 | 32 | 64;  // which button, drag, wheel
  const auto button = static_cast<std::uint8_t>(sequence_[3]) - kOffset;
  const auto x = static_cast<std::uint8_t>(sequence_[4]) - kOffset;
  const auto y = static_cast<std::uint8_t>(sequence_[5]) - kOffset;
  Reset();
  if (button < 0 || (button & kButtonBits) != 0 || x < 1 || y < 1) return;
  Emit(key::kMouseClick, x, y);
}

void KeyDecoder::Abandon(std::uint8_t byte) {
  Reset();
  Feed(byte);
}

void KeyDecoder::Reset() {
  state_ = State::kGround;
  metaEsc_ = false;
  overlong_ = false;
  sequence_.clear();
}

void KeyDecoder::Timeout() {
  const State state = state_;
  const bool meta = metaEsc_;
  const bool altO = state == State::kSs3 && sequence_.size() == 2;
  Reset();
  switch (state) {
    case State::kEscape:
      Emit(key::kEsc);
      if (meta) Emit(key::kEsc);
      return;
    case State::kSs3:
      // Esc O alone is Alt with a capital O.
      if (!altO) return;
      if (meta) Emit(key::kEsc);
      Emit(key::Alt('O'));
      return;
    case State::kUtf8:
      Refuse();
      return;
    default:
      // A sequence cut short is dropped, as an unknown one is.
      return;
  }
}

std::optional<InputEvent> KeyDecoder::Next() {
  if (events_.empty()) return std::nullopt;
  const InputEvent event = events_.front();
  events_.pop_front();
  return event;
}

bool KeyDecoder::TakeRefused() {
  const bool was = refused_;
  refused_ = false;
  return was;
}

KeyWaits KeyWaits::FromEscDelay(const char* value) {
  KeyWaits waits;
  if (value == nullptr || *value == '\0') return waits;
  const char* end = value + std::strlen(value);
  long ms = 0;
  const auto [stop, error] = std::from_chars(value, end, ms);
  if (stop != end || (error != std::errc() && error != std::errc::result_out_of_range) || ms < 0) {
    return waits;
  }
  waits.loneKeyMs = error == std::errc::result_out_of_range
                        ? kLongestLoneKeyMs
                        : static_cast<int>(std::min<long>(ms, kLongestLoneKeyMs));
  waits.sequenceMs = std::max(kSequenceMs, waits.loneKeyMs);
  return waits;
}

}  // namespace bn
