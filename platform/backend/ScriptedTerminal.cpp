/*
 * Queues scripted input with delays and plays it back against a virtual clock. A delay set by
 * After goes to the next queued event only, and repeated calls add up. The clock moves only when a
 * wait, tone or pause advances it, so polling alone never makes a delayed event ready.
 */
#include "platform/backend/ScriptedTerminal.h"

namespace bn {

ScriptedTerminal& ScriptedTerminal::Key(KeyCode code) {
  queue_.push_back({InputEvent{code, 0, 0}, nextDelay_});
  nextDelay_ = 0;
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Keys(std::initializer_list<KeyCode> codes) {
  for (KeyCode c : codes) Key(c);
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Type(std::string_view text) {
  // Through unsigned char, so that bytes from 0x80 up do not turn negative where char is signed.
  for (char c : text) Key(static_cast<KeyCode>(static_cast<unsigned char>(c)));
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Click(int x, int y) {
  queue_.push_back({InputEvent{key::kMouseClick, x, y}, nextDelay_});
  nextDelay_ = 0;
  return *this;
}

ScriptedTerminal& ScriptedTerminal::After(int ms) {
  nextDelay_ += ms;
  return *this;
}

void ScriptedTerminal::Show(const Screen& screen) {
  lastShown_.Restore(screen.Save());
  ++showCount_;
  if (keepFrames) frames_.push_back(screen);
}

bool ScriptedTerminal::EventWaiting() {
  if (queue_.empty()) return false;
  if (readyAt_ < 0) readyAt_ = nowMs_ + queue_.front().delayMs;
  return nowMs_ >= readyAt_;
}

InputEvent ScriptedTerminal::WaitEvent() {
  if (queue_.empty()) throw ScriptExhausted();
  if (readyAt_ < 0) readyAt_ = nowMs_ + queue_.front().delayMs;
  // With an event ready at 250, a clock at 200 jumps to 250, while one already at 300 stays.
  if (nowMs_ < readyAt_) nowMs_ = readyAt_;
  const InputEvent event = queue_.front().event;
  queue_.pop_front();
  readyAt_ = -1;
  return event;
}

void ScriptedTerminal::Tone(int hz, int ms) {
  tones_.push_back({hz, ms});
  nowMs_ += ms;
}

}  // namespace bn
