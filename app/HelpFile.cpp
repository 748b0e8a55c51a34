#include "app/HelpFile.h"

#include <string>

#include "platform/os/Files.h"
#include "platform/ui/Context.h"
#include "platform/ui/ListWindow.h"
#include "platform/ui/MessageBox.h"

namespace bn {
namespace {

constexpr Rect kArea{2, 3, 75, 20};
constexpr Rect kLimits{1, 1, 80, 23};
constexpr std::size_t kMaxLineLength = 255;

constexpr const char* kUnreadableTitle = " Help ";
constexpr const char* kUnreadableLine = " The help file MANUAL.HLP cannot be read: ";

void ShowUnreadable(Context& context, const std::string& reason) {
  MessageBox box(context.console, kUnreadableTitle);
  box.AddLine(kUnreadableLine);
  box.AddLine(" " + reason + " ");
  box.Show();
}

}  // namespace

void ShowHelpFile(Context& context) {
  const auto file = context.File(kHelpFileName);
  if (!FileExists(file)) return;
  if (context.helpNesting >= kMaxHelpNesting) return;

  ListWindowOptions options;
  options.title = kHelpFileName;
  options.area = kArea;
  options.limits = kLimits;
  options.frame = LineStyle::kSingle;
  ListWindow window(context.console, options);
  std::string error;
  if (!window.LoadFile(file, kMaxLineLength, error)) {
    ShowUnreadable(context, error);
    return;
  }
  ++context.helpNesting;
  window.Run();
  --context.helpNesting;
}

}  // namespace bn
