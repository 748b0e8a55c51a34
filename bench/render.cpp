// The cost of the terminal backend: a full 80 x 25 repaint through ncurses to
// a pseudo-terminal, one key through GetInput (scripted and real), and the
// key decoder alone. The goal for a full repaint is at most 1 ms of CPU.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "platform/backend/ScriptedTerminal.h"
#include "platform/backend/ncurses/NcursesTerminal.h"
#include "platform/input/KeyDecoder.h"
#include "platform/ui/Console.h"

namespace bn {
namespace {

// The terminal the repaint is measured on: a common description with 256
// colours, so the 16-colour rendering is what gets measured.
constexpr const char* kTermType = "xterm-256color";

// A pseudo-terminal whose other side a thread keeps reading, as a terminal
// emulator would, so that output never backs up.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    winsize size{};
    size.ws_row = Screen::kHeight;
    size.ws_col = Screen::kWidth;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      throw std::runtime_error("openpty failed");
    }
    input_ = fdopen(dup(slave_), "r");
    output_ = fdopen(dup(slave_), "w");
    reader_ = std::thread([this] { Drain(); });
  }
  ~PseudoTerminal() {
    stop_ = true;
    reader_.join();
    std::fclose(input_);
    std::fclose(output_);
    close(slave_);
    close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  std::FILE* Input() const { return input_; }
  std::FILE* Output() const { return output_; }
  // Typing on the terminal's keyboard.
  void Type(const char* bytes, std::size_t length) {
    if (write(master_, bytes, length) != static_cast<ssize_t>(length)) {
      throw std::runtime_error("write to the pseudo-terminal failed");
    }
  }
  long long BytesRead() const { return bytes_; }

 private:
  void Drain() {
    char buffer[65536];
    while (!stop_) {
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, 20) <= 0) continue;
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) bytes_ += n;
    }
  }

  int master_ = -1;
  int slave_ = -1;
  std::FILE* input_ = nullptr;
  std::FILE* output_ = nullptr;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::atomic<long long> bytes_{0};
};

// Two screens that differ in every cell. `attributeRuns` cells in a row share
// an attribute (1: every cell its own colour, the worst case).
void FillFrames(Screen (&frames)[2], int attributeRuns) {
  for (int k = 0; k < 2; ++k) {
    for (int y = 1; y <= Screen::kHeight; ++y) {
      for (int x = 1; x <= Screen::kWidth; ++x) {
        const int i = (y - 1) * Screen::kWidth + x - 1;
        const auto ch = static_cast<std::uint8_t>(32 + (i + k) % 224);
        const auto attribute = static_cast<TextAttribute>((i / attributeRuns + k) % 128);
        frames[k].PutChar(x, y, ch, attribute);
      }
    }
  }
}

void Repaint(benchmark::State& state) {
  PseudoTerminal pty;
  NcursesTerminal terminal(pty.Input(), pty.Output(), kTermType);
  Screen frames[2];
  FillFrames(frames, static_cast<int>(state.range(0)));
  terminal.Show(frames[1]);
  const long long bytesBefore = pty.BytesRead();
  int k = 0;
  for (auto _ : state) {
    terminal.Show(frames[k]);
    k ^= 1;
  }
  terminal.Restore();
  state.counters["bytes_per_repaint"] = benchmark::Counter(
      static_cast<double>(pty.BytesRead() - bytesBefore) / static_cast<double>(state.iterations()));
}
// 8: colours in runs, as on the program's screens; 1: a new colour in every cell.
BENCHMARK(Repaint)->ArgName("attribute_run")->Arg(8)->Arg(1)->Unit(benchmark::kMicrosecond);

void KeyThroughPseudoTerminal(benchmark::State& state) {
  PseudoTerminal pty;
  NcursesTerminal terminal(pty.Input(), pty.Output(), kTermType);
  Console console(terminal);
  console.Refresh();
  for (auto _ : state) {
    pty.Type("a", 1);
    benchmark::DoNotOptimize(console.GetInput());
  }
  terminal.Restore();
}
BENCHMARK(KeyThroughPseudoTerminal)->Unit(benchmark::kMicrosecond);

void KeyThroughScriptedTerminal(benchmark::State& state) {
  ScriptedTerminal terminal;
  Console console(terminal);
  KeyCode seen = 0;
  console.SetKeyHook([&seen](KeyCode& code) { seen = code; });
  for (auto _ : state) {
    terminal.Key(key::kF1);
    benchmark::DoNotOptimize(console.GetInput());
  }
  benchmark::DoNotOptimize(seen);
}
BENCHMARK(KeyThroughScriptedTerminal);

// Esc t (Alt-T), a typed é, an arrow key.
void KeyDecoderEvents(benchmark::State& state) {
  KeyDecoder decoder;
  for (auto _ : state) {
    decoder.Feed("\x1bt\xc3\xa9\x1b[A");
    while (auto event = decoder.Next()) benchmark::DoNotOptimize(*event);
  }
}
BENCHMARK(KeyDecoderEvents);

}  // namespace
}  // namespace bn

BENCHMARK_MAIN();
