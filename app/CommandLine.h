#pragma once
// The program reads no arguments, but answers --help and --version as any
// Linux program does.

#include <optional>
#include <ostream>

namespace bn {

// When an argument is --help or --version (the first of them counts), prints
// its text to `out` and returns the exit status (0); otherwise returns nothing
// and the program starts as usual, whatever the arguments are.
std::optional<int> AnswerInformationRequest(int argc, const char* const* argv, std::ostream& out);

}  // namespace bn
