#pragma once
// A terminal for tests: plays a queue of keys and clicks, keeps a virtual
// clock so pauses cost nothing, and records what was shown and sounded.

#include <deque>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/ui/Terminal.h"

namespace bn {

// Thrown when a widget waits for input after the script has run out, so a
// test that expects the wrong number of keys fails instead of hanging.
class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("scripted terminal: no more input") {}
};

class ScriptedTerminal final : public Terminal {
 public:
  struct ToneRecord {
    int hz;
    int ms;
    bool operator==(const ToneRecord&) const = default;
  };

  explicit ScriptedTerminal(bool colour = true) : colour_(colour) {}

  ScriptedTerminal& Key(KeyCode code);
  ScriptedTerminal& Keys(std::initializer_list<KeyCode> codes);
  // Each byte of `text` as a character key.
  ScriptedTerminal& Type(std::string_view text);
  ScriptedTerminal& Click(int x, int y);
  // The next queued event becomes available only `ms` of virtual time after
  // the previous one was taken (or from now, for the first).
  ScriptedTerminal& After(int ms);

  void Show(const Screen& screen) override;
  InputEvent WaitEvent() override;
  bool EventWaiting() override;
  void Tone(int hz, int ms) override;
  void Pause(int ms) override { nowMs_ += ms; }
  bool IsColourDisplay() const override { return colour_; }

  long long NowMs() const { return nowMs_; }
  std::size_t Pending() const { return queue_.size(); }
  const std::vector<ToneRecord>& Tones() const { return tones_; }
  const Screen& LastShown() const { return lastShown_; }
  int ShowCount() const { return showCount_; }
  // When set, Show() keeps every frame (for animation tests).
  bool keepFrames = false;
  const std::vector<CellGrid>& Frames() const { return frames_; }

 private:
  struct QueuedEvent {
    InputEvent event;
    long long delayMs;
  };
  bool colour_;
  std::deque<QueuedEvent> queue_;
  int nextDelay_ = 0;
  long long nowMs_ = 0;
  long long readyAt_ = -1;  // when the queue head becomes available
  std::vector<ToneRecord> tones_;
  Screen lastShown_;
  int showCount_ = 0;
  std::vector<CellGrid> frames_;
};

}  // namespace bn
