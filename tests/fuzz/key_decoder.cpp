// The key decoder on any bytes a terminal might send. Input: one byte of
// settings (bit 0: single-byte text instead of UTF-8; bit 1: the terminal
// description binds a few sequences; bit 2: a NUL byte stands for the wait
// after an Esc running out), then the bytes. Whatever comes, the decoder
// gives the same events fed byte by byte as fed in pieces, every event is a
// code of the program, and once the wait has run out nothing stays pending.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/input/KeyDecoder.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr std::uint8_t kSingleByte = 1, kBound = 2, kNulIsTimeout = 4;

struct Bound {
  std::string_view sequence;
  bn::KeyCode code;
};
// As a terminal description may give them, one of them also a built-in form.
constexpr Bound kBoundKeys[] = {
    {"\033OP", bn::key::kF1},
    {"\033[15;5~", bn::key::kCtrlF5},
    {"\033[1;2A", bn::key::kUp},
    {"\033\033[A", bn::key::kDown},
};

bn::KeyDecoder MakeDecoder(std::uint8_t settings) {
  bn::KeyDecoder decoder;
  if ((settings & kSingleByte) != 0) {
    std::array<char32_t, 128> upperHalf{};
    // Latin-1, with a hole where a character set may have none.
    for (std::size_t i = 0; i < upperHalf.size(); ++i) upperHalf[i] = i == 1 ? 0 : 128 + i;
    decoder.UseSingleByteText(upperHalf);
  }
  if ((settings & kBound) != 0) {
    for (const Bound& b : kBoundKeys) decoder.Bind(b.sequence, b.code);
  }
  return decoder;
}

using Events = std::vector<std::tuple<int, int, int>>;  // code, x, y

void Drain(bn::KeyDecoder& decoder, Events& events) {
  while (const auto event = decoder.Next()) {
    FUZZ_CHECK(event->code != bn::key::kNone);
    if (event->code == bn::key::kMouseClick) FUZZ_CHECK(event->x >= 1 && event->y >= 1);
    events.emplace_back(event->code, event->x, event->y);
  }
  decoder.TakeRefused();
}

// Feeds the bytes in pieces that end at each stand-in for the wait, or byte
// by byte; the wait runs out there and at the end.
Events Decode(std::uint8_t settings, std::string_view bytes, bool byteByByte) {
  bn::KeyDecoder decoder = MakeDecoder(settings);
  Events events;
  const bool nulIsTimeout = (settings & kNulIsTimeout) != 0;
  while (!bytes.empty()) {
    std::size_t piece = nulIsTimeout ? bytes.find('\0') : bytes.npos;
    const bool timeout = piece != bytes.npos;
    if (!timeout) piece = bytes.size();
    if (byteByByte) {
      for (const char c : bytes.substr(0, piece)) {
        decoder.Feed(static_cast<std::uint8_t>(c));
        Drain(decoder, events);
      }
    } else {
      decoder.Feed(bytes.substr(0, piece));
      Drain(decoder, events);
    }
    if (timeout && decoder.Pending()) decoder.Timeout();
    Drain(decoder, events);
    bytes.remove_prefix(timeout ? piece + 1 : piece);
  }
  if (decoder.Pending()) decoder.Timeout();
  Drain(decoder, events);
  FUZZ_CHECK(!decoder.Pending());
  return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t settings = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  FUZZ_CHECK(Decode(settings, bytes, true) == Decode(settings, bytes, false));
  return 0;
}
