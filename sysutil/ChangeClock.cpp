#include "sysutil/ChangeClock.h"

#include <charconv>
#include <functional>
#include <string>

#include "platform/os/Clock.h"
#include "platform/ui/FormScreen.h"
#include "platform/ui/InputForm.h"
#include "platform/ui/PlacedText.h"
#include "platform/ui/ScreenColours.h"
#include "store/TimeConversions.h"

namespace bn {
namespace {

constexpr TextAttribute kScreenColour = screen_colour::kYellowOnBlue;
constexpr TextAttribute kFieldBoxColour = screen_colour::kLightGreyOnRed;

constexpr int kTitleX = 35, kTitleY = 2;
constexpr int kHeadingX = 17, kHeadingY = 7;
constexpr int kFieldBoxLeft = 15, kFieldBoxTop = 8, kFieldBoxBottom = 13;  // right: per screen

// What the two screens draw differently.
struct ClockScreen {
  const char* title;
  const char* heading;
  int fieldBoxRight;
};
constexpr ClockScreen kDateScreen{" CHANGE DATE ", "SET SYSTEM DATE", 35};
constexpr ClockScreen kTimeScreen{" CHANGE TIME ", "SET SYSTEM TIME", 38};

constexpr PlacedText kMonthTableHint{40, 10, kScreenColour, "Press <F4> for \"Month Table\" "};
constexpr PlacedText kTimeColon{24, 10, kFieldBoxColour, ":"};

// The Ok hint speaks of the date on the time screen too.
constexpr ButtonPlace kButtons[] = {
    {12, 18, " ~O~k ", kFormFinish, 'O', "Save date and return to Main Menu"},
    {30, 18, " ~C~ancel ", kFormEscape, 'C', "Cancel and return to Main Menu"},
};

const FieldPlace kDatePlace{22, 10, "DATE", " Date format must be in MM/DD/YYYY -(Month/Day/Year)"};
const FieldPlace kHourPlace{22, 10, "TIME", "Enter in hour  (01-12)"};
const FieldPlace kMinutePlace{25, 10, "", "Enter in minute (00-59)"};
const FieldPlace kAmPmPlace{29, 10, "", " PM or AM "};
constexpr int kNumberWidth = 2;
// Every value two places can hold, so the fields never answer "out of
// range": too large an hour or minute is the clock's to refuse.
constexpr long kNumberMin = -9, kNumberMax = 99;

void DrawScreen(Context& context, const ClockScreen& layout) {
  Screen& screen = context.console.GetScreen();
  // The frame and its inside cover every cell: this is the clearing too.
  screen.TitledBox(1, 1, Screen::kWidth, Screen::kHeight, LineStyle::kDouble, kScreenColour,
                   kScreenColour, kScreenColour, "");
  screen.FillBox(kFieldBoxLeft, kFieldBoxTop, layout.fieldBoxRight, kFieldBoxBottom,
                 kFieldBoxColour, LineStyle::kSingle);
  DrawFormHeaderAndMessageBox(context);
  screen.WriteAt(kTitleX, kTitleY, kScreenColour, layout.title);
  screen.WriteAt(kHeadingX, kHeadingY, kScreenColour, layout.heading);
}

// After the screen's fields: the buttons, the keys, and the program's key
// hook (F1, F4) installed again.
void FinishForm(Context& context, InputForm& form) {
  AddButtons(form, kButtons);
  SetFormScreenKeys(form);
  if (context.globalKeyHook) context.console.SetKeyHook(context.globalKeyHook);
}

// Runs the form until it is escaped or `apply` succeeds; each refusal gets
// the error sound and message, then the form again as it was left.
void RunUntilApplied(Console& console, InputForm& form, const std::function<bool()>& apply) {
  while (form.Run() == kFormFinish) {
    if (apply()) return;
    console.ErrorSound();
    ShowCheckEntries(console);
  }
}

bool ApplyDate(Clock& clock, JulianDay date) {
  // The field's "nothing typed" and the clock's own first day alike.
  if (date == DateToJulian(1, 1, 1980)) return false;
  int month = 0, day = 0, year = 0;
  JulianToDate(date, month, day, year);
  return clock.SetDate(year, month, day);
}

bool ApplyTime(Clock& clock, long hour, long minute, const std::string& amPm) {
  if (amPm != "AM" && amPm != "PM") return false;
  const std::string hour24 = To24HourText(std::to_string(hour), amPm);
  int clockHour = 0;
  const auto [end, error] =
      std::from_chars(hour24.data(), hour24.data() + hour24.size(), clockHour);
  if (error != std::errc{} || end != hour24.data() + hour24.size()) return false;
  return clock.SetTime(clockHour, static_cast<int>(minute), 0, 0);
}

}  // namespace

void RunChangeDate(Context& context) {
  DrawScreen(context, kDateScreen);
  WriteTexts(context.console.GetScreen(), {{kMonthTableHint}});
  InputForm form(context.console);
  const DateField& date = form.AddDateField(kDatePlace);
  FinishForm(context, form);
  RunUntilApplied(context.console, form, [&] { return ApplyDate(context.clock, date.Value()); });
}

void RunChangeTime(Context& context) {
  DrawScreen(context, kTimeScreen);
  WriteTexts(context.console.GetScreen(), {{kTimeColon}});
  InputForm form(context.console);
  const NumberField& hour = form.AddNumberField(kHourPlace, kNumberWidth, kNumberMin, kNumberMax);
  const NumberField& minute =
      form.AddNumberField(kMinutePlace, kNumberWidth, kNumberMin, kNumberMax);
  const PictureField& amPm = form.AddPictureField(kAmPmPlace, "**", "AMP");
  FinishForm(context, form);
  RunUntilApplied(context.console, form, [&] {
    return ApplyTime(context.clock, hour.Value(), minute.Value(), amPm.Text());
  });
}

}  // namespace bn
