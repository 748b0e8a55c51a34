#include "app/CommandLine.h"

#include <string_view>

namespace bn {
namespace {

constexpr std::string_view kHelpText =
    "Usage: bellnotes\n"
    "A full-screen calendar reminder manager for a terminal of 80 x 25 or more.\n"
    "It works in the current directory: reminders in OUTFILE, help from\n"
    "MANUAL.HLP, printer output appended to LPT1 (or to the path in the\n"
    "environment variable BELLNOTES_PRINTER). Press F1 inside for help.\n";
constexpr std::string_view kVersionText = "bellnotes 3.0\n";

}  // namespace

std::optional<int> AnswerInformationRequest(int argc, const char* const* argv, std::ostream& out) {
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help") {
      out << kHelpText;
      return 0;
    }
    if (argument == "--version") {
      out << kVersionText;
      return 0;
    }
  }
  return std::nullopt;
}

}  // namespace bn
