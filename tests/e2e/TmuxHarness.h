#pragma once
// Runs a real program in a terminal for end-to-end tests: a detached tmux
// session of 80 x 25 on a tmux server of the harness's own (its socket lives
// in the harness's temporary directory, so a user's tmux is never touched),
// with the program started in a fresh temporary working directory.
//
//   TmuxHarness tmux;                                // nothing runs yet
//   std::ofstream(tmux.WorkDir() / "OUTFILE") << ...;  // prepare files
//   tmux.Start(TmuxHarness::BuildPath("app/bellnotes"));
//   ASSERT_TRUE(tmux.WaitForText("Main Menu"));      // polls, prints the screen on failure
//   tmux.SendKeys({"F10", "Down", "Enter"});          // tmux key names
//   tmux.SendText("03/07/1993");                      // literal UTF-8 text
//   ASSERT_TRUE(tmux.WaitForExit());
//   EXPECT_EQ(tmux.ExitStatus(), 0);
//   EXPECT_TRUE(tmux.TerminalModesRestored());
//
// Key names are tmux's: "Enter", "Escape", "Tab", "BTab" (Shift-Tab),
// "BSpace", "Up", "Down", "Left", "Right", "Home", "End", "PPage", "NPage",
// "IC", "DC", "F1".."F12"; prefixes "C-" (Ctrl), "M-" (Alt), "S-" (Shift),
// e.g. "C-NPage", "M-t", "C-F5", "M-F5". Keys reach the program as the
// sequences of an xterm-like terminal.
//
// Every wait polls the screen until a deadline (generous by default, since
// tests may run on a slow, busy machine); none sleeps a fixed time.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bn {

class TmuxHarness {
 public:
  using Duration = std::chrono::milliseconds;
  static constexpr Duration kDefaultTimeout{30000};

  struct Options {
    int width = 80;
    int height = 25;
    // TERM inside the pane: what the program believes it runs on.
    std::string term = "tmux-256color";
    // Extra environment for the program, e.g. {"BELLNOTES_PRINTER", path};
    // TERM, TMUX and TMUX_PANE are set or cleared by the harness, and LANG
    // is C.UTF-8 unless given here.
    std::vector<std::pair<std::string, std::string>> env;
    // After the program ends, an interactive shell (prompt kShellPrompt)
    // takes over the pane, so a test can check the terminal is usable.
    bool shellAfterExit = true;
  };
  static constexpr std::string_view kShellPrompt = "e2e$ ";

  // One cell of CaptureStyled(): its glyph (UTF-8) and its colours as the
  // terminal got them: ANSI colour numbers 0-15 (or up to 255), -1 the
  // terminal's default.
  struct StyledCell {
    std::string glyph = " ";
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
  };

  // Makes the temporary directory; the tmux server starts with Start.
  TmuxHarness();
  explicit TmuxHarness(Options options);
  // Stops the server and everything in it, and removes the directory.
  ~TmuxHarness();
  TmuxHarness(const TmuxHarness&) = delete;
  TmuxHarness& operator=(const TmuxHarness&) = delete;

  // A path in the build tree, e.g. BuildPath("tests/e2e_driver").
  static std::filesystem::path BuildPath(std::string_view relative);
  // `text` as one word for /bin/sh, e.g. a path for Start.
  static std::string ShellQuote(std::string_view text);
  // The program's working directory; empty when the test starts.
  const std::filesystem::path& WorkDir() const { return workDir_; }

  // Starts `commandLine` (run by /bin/sh in WorkDir) in the session. Call once.
  void Start(const std::string& commandLine);

  // From now on, copies every byte the pane's programs write to the
  // terminal into `file`, escape codes and all.
  void RecordOutput(const std::filesystem::path& file);

  void SendKeys(std::initializer_list<std::string_view> keys);
  // Typed as it stands, UTF-8 included.
  void SendText(std::string_view text);
  // Raw bytes into the terminal's input, e.g. a mouse report.
  void SendBytes(std::string_view bytes);
  // A mouse press and release of the left button at (x, y), counted from 1,
  // in the encoding the program asked the terminal for.
  void Click(int x, int y);
  // Sends `signal` to the program (the processes the pane's shell started).
  void Signal(int signal);
  // Makes the terminal `width` x `height`, as a user dragging its window.
  void Resize(int width, int height);

  // The screen as rows of UTF-8 text, each exactly as wide as the terminal.
  std::vector<std::string> Capture();
  // Row y (from 1) of Capture().
  std::string Row(int y);
  // The cells with their colours, rows from 0.
  std::vector<std::vector<StyledCell>> CaptureStyled();
  // The screen with row numbers, for failure messages.
  std::string ScreenDump();

  // Waits until `text` appears anywhere on the screen.
  ::testing::AssertionResult WaitForText(std::string_view text, Duration timeout = kDefaultTimeout);
  // Waits until `text` is nowhere on the screen.
  ::testing::AssertionResult WaitForTextGone(std::string_view text,
                                             Duration timeout = kDefaultTimeout);
  // Waits until the program has ended.
  ::testing::AssertionResult WaitForExit(Duration timeout = kDefaultTimeout);
  // The program's exit status as the shell saw it (128 + N when signal N
  // ended it); empty while it runs.
  std::optional<int> ExitStatus();
  // Whether the terminal modes (echo, line editing, ...) after the program
  // are the ones it had before. Only once the program has ended.
  bool TerminalModesRestored();

  // A tmux format about the pane, e.g. "#{cursor_x},#{cursor_y}",
  // "#{cursor_flag}", "#{alternate_on}", "#{mouse_any_flag}".
  std::string Query(std::string_view format);

  // The processes the pane's shell runs: the program while it runs.
  std::vector<int> ProgramPids();

 private:
  struct Result {
    int status = -1;
    std::string out;
  };
  Result Tmux(std::vector<std::string> args, bool check = true);

  Options options_;
  std::filesystem::path root_;
  std::filesystem::path workDir_;
  std::filesystem::path metaDir_;
  std::filesystem::path socket_;
  bool started_ = false;
};

// The ANSI colour number a PC colour number (0-15) shows as.
int AnsiColour(int pcColour);

// `count` glyphs of a captured UTF-8 row from column x (from 1).
inline std::string Glyphs(const std::string& row, int x, int count) {
  std::size_t start = 0;
  for (int column = 1; column < x && start < row.size(); ++column) {
    do ++start;
    while (start < row.size() && (static_cast<unsigned char>(row[start]) & 0xC0) == 0x80);
  }
  std::size_t end = start;
  for (int n = 0; n < count && end < row.size(); ++n) {
    do ++end;
    while (end < row.size() && (static_cast<unsigned char>(row[end]) & 0xC0) == 0x80);
  }
  return row.substr(start, end - start);
}

}  // namespace bn
