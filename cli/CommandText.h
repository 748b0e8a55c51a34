#pragma once
// What the shell commands (bellnotes-due, bellnotes-ical) share in talking to
// the user: a message written whole, an argument quoted, the file option.

#include <string>
#include <string_view>

#include "cli/BufferedWriter.h"

namespace bn {

inline constexpr std::string_view kFileOption = "--file";
inline constexpr std::string_view kFileNeedsName = "option --file needs a file name";

// Written whole to `fd`; nothing to be done if that fails.
inline void WriteOut(int fd, std::string_view text) {
  BufferedWriter out(fd);
  out.Write(text);
  out.Flush();
}

inline std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

}  // namespace bn
