#include "platform/input/KeyDecoder.h"

#include "platform/screen/Cp437.h"

namespace bn {
namespace {

constexpr char32_t kCr = 13, kLf = 10, kBs = 8, kDel = 127, kEscChar = 27;

bool IsAsciiLetter(char32_t ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

}  // namespace

void KeyDecoder::FlushEsc() {
  if (escPending_) Emit(key::kEsc);
  escPending_ = false;
}

void KeyDecoder::FeedChar(char32_t ch) {
  if (escPending_ && IsAsciiLetter(ch)) {
    escPending_ = false;
    Emit(key::Alt(static_cast<char>(ch)));
    return;
  }
  FlushEsc();
  if (ch == kEscChar) {
    escPending_ = true;
  } else if (ch == kCr || ch == kLf) {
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

void KeyDecoder::FeedKey(KeyCode code) {
  if (code == key::kNone) return;
  if (escPending_) {
    // Some terminals send Alt with a function key as Esc before the key's own
    // sequence. Alt-F5 is the one such key the program knows; for the others
    // the key alone is closer to what was pressed than a separate Esc, which
    // would close the dialog at hand.
    escPending_ = false;
    Emit(code == key::kF5 ? key::kAltF5 : code);
    return;
  }
  Emit(code);
}

void KeyDecoder::FeedMouse(int x, int y) {
  FlushEsc();
  Emit(key::kMouseClick, x, y);
}

void KeyDecoder::Timeout() {
  FlushEsc();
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

}  // namespace bn
