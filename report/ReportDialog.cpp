/*
 * Asks for a report's period and destination and runs it, over and over until the user leaves.
 * RunReportDialog calls AskForReport, which draws the frame, builds the form and loops on its
 * actions until MakeReportRequest accepts the fields or the user escapes. The request then goes to
 * RunReport; no entries are carried from one dialog to the next, because the form is built anew.
 */
#include "report/ReportDialog.h"

#include <optional>

#include "platform/ui/FormScreen.h"
#include "platform/ui/InputForm.h"
#include "platform/ui/PlacedText.h"
#include "platform/ui/ScreenColours.h"
#include "report/ReportPage.h"
#include "report/ReportRequest.h"
#include "report/ReportRun.h"

namespace bn {
namespace {

constexpr TextAttribute kInsideColour = screen_colour::kYellowOnBlue;
constexpr TextAttribute kFieldBoxColour = screen_colour::kLightGreyOnRed;
constexpr TextAttribute kOrBoxColour = screen_colour::kWhiteOnRed;
constexpr const char* kTitle = " REPORT SCREEN ";

// These codes must differ from each other and from kFormEscape, since AskForReport tells the
// buttons apart by them alone.
constexpr int kScreenAction = 9;
constexpr int kPrinterAction = 10;

constexpr PlacedText kTexts[] = {
    {50, 16, kInsideColour, "Press <F4> for \"Month Table\""},
    {10, 12, kFieldBoxColour, "OR"},
};

const FieldPlace kStartingDate{20, 7, "STARTING DATE",
                               "Date format must be in MM/DD/YYYY - (Month/Day/Year)"};
const FieldPlace kNumberOfDays{20, 11, "NUMBER OF DAYS",
                               "Enter in the number of days, (from starting date) to query."};
constexpr int kNumberWidth = 3;
constexpr long kFewestDays = 1, kMostDays = 999;
// The ending date's hint has always lacked its closing parenthesis.
const FieldPlace kEndingDate{20, 13, "ENDING DATE",
                             "Date format must be in MM/DD/YYYY - (Month/Day/Year"};

// Exit carries kFormEscape, so it leaves through the same test in AskForReport as an escape from
// the form.
constexpr ButtonPlace kButtons[] = {
    {7, 18, " ~S~creen ", kScreenAction, 'S', " Get a report onto your screen "},
    {23, 18, " ~P~rinter ", kPrinterAction, 'P', " Make a printout of the report "},
    {43, 18, " ~E~xit ", kFormEscape, 'E', " Exit back to the Main Menu "},
};

constexpr const char* kRefused = " ** ERROR **, CHECK ENTRIES";
// The length of kRefused, its leading space included; the two must change together.
constexpr int kRefusedWidth = 27;

struct DialogFields {
  DateField* start;
  NumberField* days;
  DateField* end;
};

DialogFields BuildForm(InputForm& form) {
  // Braces evaluate their items from left to right, so the fields join the form as start, number,
  // end. The pointers are for use only while the form lives.
  DialogFields fields{&form.AddDateField(kStartingDate),
                      &form.AddNumberField(kNumberOfDays, kNumberWidth, kFewestDays, kMostDays),
                      &form.AddDateField(kEndingDate)};
  AddButtons(form, kButtons);
  SetFormScreenKeys(form);
  return fields;
}

void DrawFurniture(Context& context) {
  Screen& screen = context.console.GetScreen();
  DrawFormScreenParts(context);
  if (context.globalKeyHook) context.console.SetKeyHook(context.globalKeyHook);
  // Around the number of days, which may stand in for the ending date.
  screen.DrawBox(3, 10, 32, 14, kOrBoxColour, LineStyle::kSingle);
  WriteTexts(screen, kTexts);
}

// One dialog on a fresh screen with empty fields: the request to run, or
// nothing when the user left.
std::optional<ReportRequest> AskForReport(Context& context) {
  Screen& screen = context.console.GetScreen();
  DrawFormFrame(screen, kTitle);
  InputForm form(context.console);
  const DialogFields fields = BuildForm(form);
  DrawFurniture(context);
  for (;;) {
    const int action = form.Run();
    if (action == kFormEscape) return std::nullopt;
    if (action != kScreenAction && action != kPrinterAction) continue;  // F10 starts nothing
    // From 03/01/2024 to 03/10/2024 with no number given, the request covers 10 days; a 7 in the
    // number field would make it 7 days whatever the ending date.
    const auto request = MakeReportRequest(
        fields.start->Value(), fields.days->Value(), fields.end->Value(),
        action == kScreenAction ? ReportDestination::kScreen : ReportDestination::kPrinter);
    if (request) return request;
    // The same form runs again after a refusal, so the user can correct the entries instead of
    // starting from empty fields.
    ReportBeep(context.console);
    ShowFormMessage(context.console, kRefused, kRefusedWidth);
  }
}

}  // namespace

void RunReportDialog(Context& context) {
  while (const auto request = AskForReport(context)) RunReport(context, *request);
}

}  // namespace bn
