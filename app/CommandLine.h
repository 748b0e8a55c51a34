#pragma once
// The program takes no arguments. It answers -h/--help and -V/--version as
// any Linux program does, and refuses anything else before the terminal is
// touched, so that a mistyped option is not taken for a start.

#include <optional>
#include <ostream>

namespace bn {

// The exit status of a command line the program does not take.
inline constexpr int kUsageStatus = 2;

// Reads the arguments in order; the first that decides counts. --help or -h
// and --version or -V print their text to `out` and give 0. An unknown
// option or any other argument prints one line saying so and the usage to
// `err` and gives kUsageStatus. "--" ends the options. Nothing returned:
// the program starts.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err);

}  // namespace bn
