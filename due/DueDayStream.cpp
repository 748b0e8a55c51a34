/*
 * Matches one day's reminders while the file is read: each piece goes to the splitter, which hands
 * lines to examine, which passes due ones to the output. The position in nextLine carries over
 * between pieces, so notices cover each line once.
 */
#include "due/DueDayStream.h"

#include "due/DueMatching.h"
#include "store/FileLines.h"
#include "store/ReminderEntry.h"

namespace bn {
namespace {

// The fixed columns of a line, 0-based, as ParseReminderLine reads them.
constexpr std::size_t kClassColumn = 1;
constexpr std::size_t kDateKeyColumn = 2;
constexpr std::size_t kTimeColumn = kDateKeyColumn + kDateKeyWidth;

std::string_view Piece(std::string_view text, std::size_t pos, std::size_t count) {
  // A start past the end would make substr throw, so a short line gives an empty column.
  return pos < text.size() ? text.substr(pos, count) : std::string_view{};
}

}  // namespace

bool TryStreamDueDay(const std::filesystem::path& file, std::string_view dayDateText,
                     DueScanOutput& output, FileError& error) {
  const ReportDay day = MakeReportDay(dayDateText, 0);
  LineSplitter splitter(kLineColumns);
  std::size_t nextLine = 0;  // the first line no notice has been given for
  const auto examine = [&](std::string_view line) {
    const std::string_view entryClass = Piece(line, kClassColumn, 1);
    if (!IsDueOn(entryClass, Piece(line, kDateKeyColumn, kDateKeyWidth), day)) return;
    const std::size_t position = splitter.LineCount() - 1;
    // The run includes the due line itself: with nextLine 3 and position 7 it starts at 3 and
    // counts 5.
    output.BeforeLines(nextLine, position - nextLine + 1);
    output.Due({entryClass, Piece(line, kTimeColumn, kTimeWidth),
                Piece(line, kFixedColumns, kTextWidth), position});
    nextLine = position + 1;
  };
  output.BeginDay(day);
  if (!TryReadFilePieces(
          file, [&](std::string_view piece) { splitter.Feed(piece, examine); }, error)) {
    return false;
  }
  // Finish can still hand a line to examine, so the total and the trailing notice must come after
  // it.
  splitter.Finish(examine);
  const std::size_t lineCount = splitter.LineCount();
  if (nextLine < lineCount) output.BeforeLines(nextLine, lineCount - nextLine);
  // Only a due line moves nextLine off 0, so it also tells whether the day had entries.
  output.EndDay(day, nextLine != 0);
  return true;
}

}  // namespace bn
