#pragma once
// The program after the terminal and the printer are set up: the title,
// OUTFILE made sure of, the command loop and the way out.

namespace bn {

struct Context;

// Returns the exit status (0 after Exit). A failed file operation on OUTFILE
// ends the program on its own with its runtime error.
int RunProgram(Context& context);

}  // namespace bn
