#include "listing/PrintListing.h"

#include <string>
#include <string_view>
#include <vector>

#include "listing/ListingLines.h"
#include "listing/ReminderLines.h"
#include "platform/os/PrinterPort.h"
#include "platform/ui/PlacedText.h"
#include "platform/ui/PrinterReadiness.h"
#include "platform/ui/ScreenColours.h"
#include "store/ReminderFile.h"

namespace bn {
namespace {

constexpr TextAttribute kPromptColour = screen_colour::kWhiteOnBlack;
constexpr TextAttribute kWarningColour = screen_colour::kLightCyanOnBlack | screen_colour::kBlink;

constexpr PlacedText kPrompt[] = {
    {15, 5, kWarningColour, "Make sure your printer is ready!"},
    {15, 10, kPromptColour, "Press <ENTER> to start printing..."},
    {15, 12, kPromptColour, "Press <ESC> to cancel printing now..."},
};

constexpr std::string_view kLineEnd = "\r\n";

// Whether the user wants to print: Enter yes, Esc no, every other key is
// ignored (the hot keys still work through the key hook).
bool ConfirmPrinting(Console& console) {
  Screen& screen = console.GetScreen();
  screen.FillArea(1, 1, Screen::kWidth, Screen::kHeight, 0, ' ');
  screen.SetTextAttr(kPromptColour);
  WriteTexts(screen, kPrompt);
  for (;;) {
    const KeyCode code = console.GetInput().code;
    if (code == key::kEnter) return true;
    if (code == key::kEsc) return false;
  }
}

// The listing's bytes on their way to the printer. A printer that can only
// be ready (a file, a print command) gets them in large writes; one that may
// run out of paper gets everything before each readiness check, so that the
// check sees the printer as it is after the last part.
class ListingOutput {
 public:
  ListingOutput(Console& console, PrinterPort& printer, char selection)
      : console_(console),
        printer_(printer),
        selection_(selection),
        alwaysReady_(printer.AlwaysReady()) {
    pending_.reserve(kFlushBytes + kLineRoom);
  }
  ~ListingOutput() { Flush(); }

  void PutHeaderLine(std::string_view line) {
    EnsureReady();
    pending_ += line;
    EndLine();
  }

  // The readiness check runs before the entry and again before its text.
  void PutEntry(std::string_view listingLine) {
    EnsureReady();
    std::size_t textStart = 0;
    if (!AppendPrintedLine(pending_, listingLine, selection_, textStart)) return;
    if (!alwaysReady_) {
      // Only this line is pending here: its date and time parts go out first.
      printer_.Write(std::string_view(pending_).substr(0, textStart));
      pending_.erase(0, textStart);
      EnsurePrinterReady(console_, printer_, true);
    }
    EndLine();
  }

 private:
  static constexpr std::size_t kFlushBytes = 64 * 1024;
  static constexpr std::size_t kLineRoom = 256;

  void EnsureReady() {
    if (alwaysReady_) return;
    Flush();
    EnsurePrinterReady(console_, printer_, true);
  }
  void EndLine() {
    pending_ += kLineEnd;
    if (pending_.size() >= kFlushBytes) Flush();
  }
  void Flush() {
    if (pending_.empty()) return;
    printer_.Write(pending_);
    pending_.clear();
  }

  Console& console_;
  PrinterPort& printer_;
  const char selection_;
  const bool alwaysReady_;
  std::string pending_;
};

void PrintLines(Context& context, const ListRows& listing, char selection) {
  PrinterJob job(context.printer);
  ListingOutput out(context.console, context.printer, selection);
  for (const std::string& line : ListingHeader(selection, listing.Count())) {
    out.PutHeaderLine(line);
  }
  // The sorted lines lie scattered in memory in file order: ask for each
  // one's bytes a few lines ahead, or most of the time goes on waiting.
  const std::vector<std::string_view>& lines = listing.Views();
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i + kAhead < lines.size()) __builtin_prefetch(lines[i + kAhead].data());
    out.PutEntry(lines[i]);
  }
}

}  // namespace

void PrintListing(Context& context, char selection) {
  if (!ConfirmPrinting(context.console)) return;
  // Read whole and closed before the first printed line.
  const ListRows listing = [&] {
    const ReminderLines file(context.File(kReminderFileName));
    return BuildListingLines(file.Lines(), selection);
  }();
  PrintLines(context, listing, selection);
}

}  // namespace bn
