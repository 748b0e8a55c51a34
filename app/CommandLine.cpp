/*
 * Decides from the command line whether the program starts, answers or refuses. The first argument
 * other than a leading "--" settles it, and what follows is not read. Only an empty command line
 * or a lone "--" lets the program start.
 */
#include "app/CommandLine.h"

#include <string_view>

namespace bn {
namespace {

constexpr std::string_view kUsage = "Usage: bellnotes [-h | --help] [-V | --version]\n";
constexpr std::string_view kHelpText =
    "Usage: bellnotes [-h | --help] [-V | --version]\n"
    "A full-screen calendar reminder manager for a terminal of 80 x 25 or more.\n"
    "It works in the current directory: reminders in OUTFILE, help from\n"
    "MANUAL.HLP, printer output appended to LPT1 (or to the path in the\n"
    "environment variable BELLNOTES_PRINTER). Press F1 inside for help.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n";
constexpr std::string_view kVersionText = "bellnotes 3.0\n";
constexpr std::string_view kEndOfOptions = "--";

// Writes, for example, bellnotes: unknown option "-x" and then the usage, and returns the status
// for the caller to pass on.
int Refuse(std::ostream& err, std::string_view problem, std::string_view argument) {
  err << "bellnotes: " << problem << " \"" << argument << "\"\n" << kUsage;
  return kUsageStatus;
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err) {
  bool optionsEnded = false;
  // Index 0 is the program's name. The null test also ends the loop should argc count too many.
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const std::string_view argument = argv[i];
    // Only the first "--" is taken this way; a second one is refused as an unexpected argument.
    if (!optionsEnded && argument == kEndOfOptions) {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && (argument == "--help" || argument == "-h")) {
      out << kHelpText;
      return 0;
    }
    if (!optionsEnded && (argument == "--version" || argument == "-V")) {
      out << kVersionText;
      return 0;
    }
    // "-" alone is an argument by custom, not an option.
    if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
      return Refuse(err, "unknown option", argument);
    }
    // After "--" even "-x" or "--help" arrives here. Each path but the one for "--" returns, so
    // the loop has at most two rounds.
    return Refuse(err, "unexpected argument", argument);
  }
  return std::nullopt;
}

}  // namespace bn
