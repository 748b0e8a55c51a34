#pragma once
// What the shell commands (bellnotes-due, bellnotes-ical, bellnotes-alarm)
// share in talking to the user: a message written whole, an argument quoted,
// the file option, and the answers to --help, --version and a wrong call.

#include <unistd.h>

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

// What a command answers --help, --version and a call it cannot take with.
struct CommandTexts {
  std::string_view name;  // starts each message: "bellnotes-due"
  std::string_view usage;
  std::string_view help;
  std::string_view version;
};

inline constexpr int kUsageStatus = 2;

inline int AnswerHelp(const CommandTexts& texts) {
  WriteOut(STDOUT_FILENO, texts.help);
  return 0;
}

inline int AnswerVersion(const CommandTexts& texts) {
  WriteOut(STDOUT_FILENO, texts.version);
  return 0;
}

// The problem and the usage on standard error, and the status that tells a
// script the call itself was wrong.
inline int AnswerBadCall(const CommandTexts& texts, std::string_view problem) {
  WriteOut(STDERR_FILENO, std::string(texts.name) + ": " + std::string(problem) + "\n");
  WriteOut(STDERR_FILENO, texts.usage);
  return kUsageStatus;
}

}  // namespace bn
