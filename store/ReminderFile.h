#pragma once
// OUTFILE: creation with the holiday lines, appending one entry, reading.
// Every failure ends the program through FatalIoError unless a Try* form is
// used.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/ReminderEntry.h"

namespace bn {

inline constexpr const char* kReminderFileName = "OUTFILE";

struct FileError {
  int code = 0;          // DOS-style I/O error code
  std::string reason;    // strerror text
};

// The eighteen built-in holiday lines, without line ends.
const std::vector<std::string>& DefaultHolidayLines();

// Creates `file` with the holiday lines when no directory entry of that name
// exists; an existing entry (even an empty file) is left untouched.
void EnsureReminderFile(const std::filesystem::path& file);

// Appends one line (CR LF ended) in a single write under an advisory lock.
void AppendReminderEntry(const std::filesystem::path& file, const ReminderEntry& entry);

// The whole file's bytes; false with `error` set when it cannot be read.
bool TryReadFileBytes(const std::filesystem::path& file, std::string& bytes, FileError& error);
// Splits at LF; one CR before the LF is dropped; a last line without a line
// end counts; the views point into `bytes`.
std::vector<std::string_view> SplitLines(std::string_view bytes);
// Whole lines of the file (not cut to 90 columns); fatal on failure.
std::vector<std::string> ReadReminderLines(const std::filesystem::path& file);

}  // namespace bn
