#pragma once
// Shared by the report dialog and run tests: a context over a fresh
// directory with the scripted terminal, the fake clock and printer, and the
// screen of a run written out cell by cell.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/ScriptedTerminal.h"
#include "platform/os/Clock.h"
#include "platform/os/PrinterPort.h"
#include "platform/screen/CellGrid.h"
#include "platform/ui/Console.h"
#include "platform/ui/Context.h"
#include "tests/due/DueTestSupport.h"
#include "store/StoreTestSupport.h"

namespace bn::reporttest {

// A text at its cell and colour; x = 0 centres it, from column
// (80 - length) / 2.
struct Text {
  int x, y;
  TextAttribute attr;
  std::string text;
};

inline void Put(CellGrid& grid, const Text& t) {
  const int x = t.x != 0 ? t.x : (grid.Width() - static_cast<int>(t.text.size())) / 2;
  for (std::size_t i = 0; i < t.text.size(); ++i) {
    grid.Put(x + static_cast<int>(i), t.y, Cell{static_cast<std::uint8_t>(t.text[i]), t.attr});
  }
}

// A run's screen: blanks in 0x00, the double frame and the rule on row 4 in
// 0x0F, "REPORT" in 0x0C and the period in 0x05, then `texts`.
inline CellGrid RunScreen(std::string_view period, const std::vector<Text>& texts) {
  CellGrid grid(80, 25, Cell{' ', 0x00});
  Put(grid, {1, 1, 0x0F, "\xC9" + std::string(78, '\xCD') + "\xBB"});
  Put(grid, {1, 25, 0x0F, "\xC8" + std::string(78, '\xCD') + "\xBC"});
  for (int y = 2; y <= 24; ++y) {
    Put(grid, {1, y, 0x0F, "\xBA"});
    Put(grid, {80, y, 0x0F, "\xBA"});
  }
  Put(grid, {2, 4, 0x0F, std::string(78, '\xC4')});
  Put(grid, {0, 2, 0x0C, "REPORT"});
  Put(grid, {0, 3, 0x05, std::string(period)});
  for (const Text& t : texts) Put(grid, t);
  return grid;
}

// The day heading block of rows 5 to 7.
inline std::vector<Text> Heading(const std::string& longDate) {
  const std::string rule(31, '=');
  return {{0, 5, 0x04, rule}, {0, 7, 0x04, rule}, {0, 6, 0x03, longDate}};
}

inline void Append(std::vector<Text>& to, const std::vector<Text>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// Every cell alike, or the cells that differ and both screens.
inline ::testing::AssertionResult SameCells(const CellGrid& expected, const CellGrid& actual) {
  std::string differences;
  int count = 0;
  for (int y = 1; y <= expected.Height(); ++y) {
    for (int x = 1; x <= expected.Width(); ++x) {
      const Cell e = expected.At(x, y), a = actual.At(x, y);
      if (e == a) continue;
      if (++count <= 10) {
        differences += "  (" + std::to_string(x) + "," + std::to_string(y) + ") expected '" +
                       std::string(1, static_cast<char>(e.ch)) + "' " + std::to_string(e.attr) +
                       ", got '" + std::string(1, static_cast<char>(a.ch)) + "' " +
                       std::to_string(a.attr) + "\n";
      }
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  std::string dump;
  for (int y = 1; y <= actual.Height(); ++y) dump += actual.RowText(y) + "\n";
  return ::testing::AssertionFailure() << count << " cells differ:\n" << differences << dump;
}

// The screens a run showed while it waited for a key: those with one of its
// prompts on row 24. Between them it shows its pages filling.
inline std::vector<const CellGrid*> PromptFrames(const ScriptedTerminal& terminal) {
  std::vector<const CellGrid*> frames;
  for (const CellGrid& frame : terminal.Frames()) {
    const std::string row = frame.RowText(24);
    if (row.find("<< Press any key to continue >>") != std::string::npos ||
        row.find("<< PRESS SPACEBAR TO CONTINUE >>") != std::string::npos) {
      frames.push_back(&frame);
    }
  }
  return frames;
}

class ReportTest : public testing::TempDirTest {
 protected:
  ReportTest() : console(terminal), context{console, clock, printer} { terminal.keepFrames = true; }
  void SetUp() override {
    TempDirTest::SetUp();
    context.directory = dir;
  }
  void WriteOutfile(const std::vector<std::string>& lines) {
    testing::WriteBytes(outfile, duetest::JoinLines(lines));
  }
  // The report beeps sounded so far.
  std::size_t Beeps() const {
    std::size_t n = 0;
    for (const auto& tone : terminal.Tones()) n += tone == ScriptedTerminal::ToneRecord{120, 50};
    return n;
  }

  ScriptedTerminal terminal;
  Console console;
  FakeClock clock{LocalDateTime{1993, 3, 7, 14, 5, 0, 0}};
  FakePrinterPort printer;
  Context context;
};

}  // namespace bn::reporttest
