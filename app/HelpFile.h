#pragma once
// On-line help: MANUAL.HLP in a list window, the current directory's if it
// has one, else the one installed with the program.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace bn {

struct Context;

inline constexpr const char* kHelpFileName = "MANUAL.HLP";
// Help windows opened one above the other by F1 inside help; one more F1 is
// refused.
inline constexpr int kMaxHelpNesting = 8;

// Without a MANUAL.HLP in either place nothing is shown. One that cannot be read (a
// directory, no permission) is reported in a message box instead of ending
// the program. Otherwise the lines are shown read-only until F10, Esc or a
// click on the close mark, and the screen beneath is put back.
void ShowHelpFile(Context& context);

// The lines of `file`, one row each (a CR before the line feed dropped), each
// cut to `maxLineLength` characters. False (with `error` set, and no rows)
// when the file cannot be read; only a regular file is read.
bool ReadHelpLines(const std::filesystem::path& file, std::size_t maxLineLength,
                   std::vector<std::string>& rows, std::string& error);

}  // namespace bn
