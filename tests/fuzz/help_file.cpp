// The help-file loader on any file: one row per line, a CR before the line
// feed (or at the very end) dropped, each row cut to the help window's 255
// characters, nothing lost or invented; then the window shows them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/HelpFile.h"
#include "platform/backend/ScriptedTerminal.h"
#include "platform/ui/Console.h"
#include "platform/ui/ListWindow.h"
#include "store/ReminderFile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr std::size_t kMaxLineLength = 255;

// The rows the loader should give, from the one line splitter of the program.
std::vector<std::string> ExpectedRows(std::string_view bytes) {
  std::vector<std::string> rows;
  for (std::string_view line : bn::SplitLines(bytes)) rows.emplace_back(line);
  if (!rows.empty() && !bytes.ends_with('\n') && rows.back().ends_with('\r')) {
    rows.back().pop_back();
  }
  for (std::string& row : rows) {
    if (row.size() > kMaxLineLength) row.resize(kMaxLineLength);
  }
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bn;
  static fuzz::MemoryFile file;
  const std::string& path = file.Hold(data, size);

  ScriptedTerminal terminal;
  Console console(terminal);
  std::vector<std::string> rows;
  std::string error;
  FUZZ_CHECK(ReadHelpLines(path, kMaxLineLength, rows, error));
  FUZZ_CHECK(rows == ExpectedRows(std::string_view(reinterpret_cast<const char*>(data), size)));
  ListWindow window(console, ListWindowOptions{});
  window.SetRows(rows);

  // Shown, scrolled to the far end and back, whatever bytes the rows hold.
  terminal.Keys({key::kCtrlPgDn, key::kEnd, key::kPgUp, key::kF10});
  window.Run();
  return 0;
}
