#include "app/MainMenu.h"

namespace bn {
namespace {

// The toolkit's textual form: a backslash marks a bar title; then the display
// text, the status text, the id and the hot-key code, separated by '"'.
std::string TextualForm(const MainMenuEntry& entry) {
  std::string text = entry.barTitle ? "\\" : "";
  text.append(entry.display).append("\"").append(entry.status).append("\"");
  text.append(std::to_string(entry.id)).append("\"").append(std::to_string(entry.hotKey));
  return text;
}

}  // namespace

const std::vector<std::string>& MainMenuTable() {
  static const std::vector<std::string> kTable = [] {
    std::vector<std::string> table;
    for (const MainMenuEntry& entry : kMainMenuEntries) table.push_back(TextualForm(entry));
    return table;
  }();
  return kTable;
}

std::unique_ptr<PulldownMenu> BuildMainMenu(Console& console) {
  auto menu = std::make_unique<PulldownMenu>(console);
  menu->Build(MainMenuTable());
  return menu;
}

}  // namespace bn
