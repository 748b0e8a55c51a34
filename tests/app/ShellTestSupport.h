#pragma once
// Shared by the shell's screen tests: a scripted terminal, a context over a
// fresh temporary directory with the fake clock and printer, and small
// helpers to read what the screen showed.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/TestFiles.h"

#include "platform/backend/ScriptedTerminal.h"
#include "platform/os/Clock.h"
#include "platform/os/PrinterPort.h"
#include "platform/ui/Console.h"
#include "platform/ui/Context.h"

namespace bn::testing {

namespace fs = std::filesystem;

// Whether any row of `grid` holds `text`.
inline bool Shows(const CellGrid& grid, std::string_view text) {
  for (int y = 1; y <= grid.Height(); ++y) {
    if (grid.RowText(y).find(text) != std::string::npos) return true;
  }
  return false;
}

inline std::string Dump(const CellGrid& grid) {
  std::string out;
  for (int y = 1; y <= grid.Height(); ++y) out += grid.RowText(y) + "\n";
  return out;
}

class ShellTest : public ::testing::Test {
 protected:
  explicit ShellTest(bool colour = true)
      : terminal(colour), console(terminal), context{console, clock, printer} {
    terminal.keepFrames = true;
  }
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "bellnotes-app-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    context.directory = dir;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  const CellGrid& LastFrame() const { return terminal.Frames().back(); }

  ScriptedTerminal terminal;
  Console console;
  FakeClock clock{LocalDateTime{1993, 3, 7, 14, 5, 0, 0}};
  FakePrinterPort printer;
  Context context;
  fs::path dir;
};

}  // namespace bn::testing
