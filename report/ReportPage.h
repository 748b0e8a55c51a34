#pragma once
// The screen of a report run, as both the screen and the printer run show it:
// the frame with the period, the heading of the day, and the page below it
// where entries stand from row 10 to row 21.

#include <string_view>

#include "platform/ui/Console.h"
#include "due/ReportDay.h"

namespace bn {

// 120 Hz for 50 ms: sounded for every entry a report lists.
void ReportBeep(Console& console);

class ReportPage {
 public:
  // Rows of the page: the counter starts above the first entry row and is
  // raised before each entry is written.
  static constexpr int kTopRow = 9;
  static constexpr int kLastEntryRow = 21;

  explicit ReportPage(Console& console) : console_(console) {}

  Console& GetConsole() { return console_; }
  Screen& GetScreen() { return console_.GetScreen(); }
  int Row() const { return row_; }
  bool Full() const { return row_ >= kLastEntryRow; }
  // The row of the next entry (the counter raised by one).
  int NextRow() { return ++row_; }

  // Black screen, double frame, rule under the title, "REPORT" and the period.
  void DrawFrame(std::string_view startDateText, std::string_view endDateText);
  // The double frame again, over anything written across it.
  void RedrawBox();
  // The day's long date between two rules of equals signs, rows 5 to 7.
  void DrawDayHeading(const ReportDay& day);
  // The line for a day without entries, on the counter's row.
  void WriteNoReminders();
  // Rows 9 to 24 inside the frame blanked; the counter back at the top.
  void Clear();

 private:
  Console& console_;
  int row_ = kTopRow;
};

}  // namespace bn
