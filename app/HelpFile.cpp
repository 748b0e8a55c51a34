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

// The current directory's manual comes first, as it always has: a user's own
// copy wins over the installed one.
std::filesystem::path FindHelpFile(const Context& context) {
  std::filesystem::path file = context.File(kHelpFileName);
  if (FileExists(file)) return file;
  if (context.dataDirectory.empty()) return {};
  file = context.dataDirectory / kHelpFileName;
  return FileExists(file) ? file : std::filesystem::path();
}

}  // namespace

void ShowHelpFile(Context& context) {
  const std::filesystem::path file = FindHelpFile(context);
  if (file.empty()) return;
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
