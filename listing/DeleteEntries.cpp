/*
 * Lets the user tag reminders in a list window and takes the tagged ones out of the reminder file.
 * The lines are read once into `image`; the list is built from them, and the same copy later tells
 * the rewrite which lines were meant. Control runs straight down, and the file is rewritten only
 * after F10 with at least one row tagged.
 */
#include "listing/DeleteEntries.h"

#include "listing/DeletionList.h"
#include "listing/ListFurniture.h"
#include "listing/ReminderLines.h"
#include "platform/ui/ListWindow.h"
#include "store/ReminderFile.h"

namespace bn {
namespace {

const ListFurniture kFurniture{{
    {5, 23, 3, "Press <ENTER> or <SPACEBAR> to select/de-select entries"},
    {5, 24, 3, "Press <F5> to expand/contract window"},
    {5, 25, 14, "Press <F10> to delete entries that are selected"},
}};

const char* const kTitle = " ENTRIES TO BE DELETED";
constexpr Rect kListArea{1, 1, 80, 21};
constexpr Rect kListLimits{1, 1, 80, 25};

}  // namespace

void DeleteEntries(Context& context, char selection) {
  DeleteEntries(context, selection, SystemFileOps());
}

void DeleteEntries(Context& context, char selection, FileOps& ops) {
  Screen& screen = context.console.GetScreen();
  const std::filesystem::path file = context.File(kReminderFileName);
  const ReminderLines image(file);
  screen.ClearTextArea();
  const DeletionList deletion = BuildDeletionList(image.Lines(), selection);

  kFurniture.Draw(screen);
  ListWindow list(context.console,
                  ListWindowOptions{
                      .title = kTitle, .area = kListArea, .limits = kListLimits, .tagging = true});
  list.SetRows(deletion.rows.Views());
  const KeyCode ended = list.Run();
  screen.ClearTextArea();

  // Only F10 deletes: Esc and the close mark back out with the file as it was.
  if (ended != key::kF10) return;
  std::vector<std::size_t> tagged;
  for (std::size_t i = 0; i < deletion.rows.Count(); ++i) {
    if (list.Tagged(i)) tagged.push_back(deletion.lines[i]);
  }
  if (tagged.empty()) return;
  RewriteReminderFile(
      file,
      [&](const std::vector<std::string>& current) {
        return RemoveTaggedLines(image.Lines(), tagged, current);
      },
      ops);
}

}  // namespace bn
