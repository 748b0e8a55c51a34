#pragma once
// Helpers for the input-form and message-box screen tests: finding texts on
// recorded frames, printing a whole grid when a comparison fails, and key
// scripts.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/screen/CellGrid.h"
#include "platform/screen/Screen.h"

namespace bn::formtest {

// The rows of a grid, numbered, for failure messages.
inline std::string Dump(const CellGrid& grid) {
  std::string out;
  for (int y = 1; y <= grid.Height(); ++y) {
    out += (y < 10 ? " " : "") + std::to_string(y) + "|" + grid.RowText(y) + "|\n";
  }
  return out;
}

// Column and row where `text` first appears.
inline std::optional<std::pair<int, int>> Find(const CellGrid& grid, std::string_view text) {
  for (int y = 1; y <= grid.Height(); ++y) {
    const std::size_t at = grid.RowText(y).find(text);
    if (at != std::string::npos) return std::pair{static_cast<int>(at) + 1, y};
  }
  return std::nullopt;
}

// Keys written as a mix of typed texts and single codes:
// Keys({"0312", key::kTab, "1993"}).
struct KeyPiece {
  KeyPiece(const char* t) : text(t) {}
  KeyPiece(KeyCode c) : code(c) {}
  std::string text;
  KeyCode code = key::kNone;
};
inline std::vector<KeyCode> Keys(std::initializer_list<KeyPiece> pieces) {
  std::vector<KeyCode> codes;
  for (const KeyPiece& p : pieces) {
    if (p.code != key::kNone) codes.push_back(p.code);
    for (const char c : p.text)
      codes.push_back(static_cast<KeyCode>(static_cast<unsigned char>(c)));
  }
  return codes;
}

inline bool SameState(const Screen& screen, const Screen::State& state) {
  const Screen::State now = screen.Save();
  return now.cells == state.cells && now.cursor == state.cursor && now.textAttr == state.textAttr &&
         now.textArea == state.textArea;
}

}  // namespace bn::formtest
