#pragma once
// A console on the scripted terminal, a recognisable background to draw
// widgets over, and grid comparisons that print every row of both grids
// when they differ.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/ScriptedTerminal.h"
#include "platform/screen/Screen.h"
#include "platform/ui/Console.h"

namespace bn::testing {

// One line of a grid for a failure message: characters (box and other
// non-ASCII glyphs shown as look-alikes) and attributes in hex.
std::string DescribeRow(const CellGrid& grid, int y);

// Cell-for-cell equality; on failure the message holds all rows of both,
// the differing ones marked.
::testing::AssertionResult SameCells(const CellGrid& expected, const CellGrid& actual);
// The whole saved state: cells, cursor, text colour and text area.
::testing::AssertionResult SameState(const Screen::State& expected, const Screen& actual);
// `rows` as the characters from (x, y) downwards.
::testing::AssertionResult RowsAre(const CellGrid& grid, int x, int y,
                                   const std::vector<std::string>& rows);

class WidgetTest : public ::testing::Test {
 protected:
  // Every cell different from its neighbours in character and colour, the
  // cursor and text state away from their defaults, so that a restore that
  // misses anything shows.
  void PaintBackground();

  Screen& GetScreen() { return console.GetScreen(); }
  void Queue(const std::vector<KeyCode>& keys) {
    for (KeyCode k : keys) term.Key(k);
  }
  // The screen as the terminal was last asked to show it: inside a run,
  // the state before the key that ended it.
  const Screen& Shown() const { return term.LastShown(); }

  ScriptedTerminal term;
  Console console{term};
};

}  // namespace bn::testing
