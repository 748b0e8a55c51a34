/*
 * Runs a program in a private tmux server and lets a test act as its user: keys go in through tmux
 * commands, and the screen comes back as text or as styled cells. Each harness owns a temporary
 * directory holding the socket, the configuration, the program's work directory and a separate
 * place for its records. Start() must come before anything that addresses the pane, and it wraps
 * the command in a shell script that records the terminal modes and the exit status in files. The
 * waiting methods poll the screen or the status file until a deadline, since the program runs on
 * its own time. The destructor stops the server and removes the directory.
 */
#include "tests/e2e/TmuxHarness.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// Handed to posix_spawnp, so that tmux runs with the environment of the test process.
extern char** environ;

namespace bn {
namespace {

namespace fs = std::filesystem;

// One fixed name is enough, because every harness talks to a server on its own socket.
constexpr const char* kSession = "e2e";
constexpr std::chrono::milliseconds kPollInterval{20};

// A file that cannot be opened gives an empty string, not an error. ProgramPids() and
// TerminalModesRestored() rely on this when there is no record to read.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Code points, not bytes: the screen holds UTF-8.
int GlyphCount(std::string_view row) {
  int n = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted, so "└", three bytes long,
  // counts as one.
  for (unsigned char c : row) n += (c & 0xC0) != 0x80;
  return n;
}

// Gives the fallback for empty text or for anything that is not a digit, a minus sign included.
int ParseNumber(std::string_view text, int fallback) {
  if (text.empty()) return fallback;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return fallback;
    value = value * 10 + (c - '0');
  }
  return value;
}

// SGR parameters of one "ESC [ ... m" applied to the running style.
void ApplySgr(std::string_view params, TmuxHarness::StyledCell& style) {
  std::vector<int> values;
  std::size_t start = 0;
  // An empty parameter counts as 0, so "ESC [ m" yields the single value 0, a reset. For the last
  // parameter end is npos, and substr() cuts the oversized length at the end of the text.
  for (;;) {
    const std::size_t end = params.find_first_of(";:", start);
    values.push_back(ParseNumber(params.substr(start, end - start), 0));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int v = values[i];
    if (v == 0) {
      // The style also carries the glyph of the cell being built, which a reset of the attributes
      // must not lose.
      const std::string glyph = style.glyph;
      style = {};
      style.glyph = glyph;
    } else if (v == 1) {
      style.bold = true;
    } else if (v == 4) {
      style.underline = true;
    } else if (v == 5) {
      style.blink = true;
    } else if (v == 7) {
      style.reverse = true;
    } else if (v == 22) {
      style.bold = false;
    } else if (v == 24) {
      style.underline = false;
    } else if (v == 25) {
      style.blink = false;
    } else if (v == 27) {
      style.reverse = false;
    } else if (v >= 30 && v <= 37) {
      style.fg = v - 30;
    } else if (v == 39) {
      // -1 stands for the terminal's default colour.
      style.fg = -1;
    } else if (v >= 40 && v <= 47) {
      style.bg = v - 40;
    } else if (v == 49) {
      style.bg = -1;
    } else if (v >= 90 && v <= 97) {
      // The bright colours follow the eight normal ones, so 91 becomes 9.
      style.fg = v - 90 + 8;
    } else if (v >= 100 && v <= 107) {
      style.bg = v - 100 + 8;
    } else if ((v == 38 || v == 48) && i + 2 < values.size() && values[i + 1] == 5) {
      (v == 38 ? style.fg : style.bg) = values[i + 2];
      // Skips the parameters just used. In "38;5;12" the foreground becomes 12, and the 5 must not
      // be read again as blink.
      i += 2;
    } else if ((v == 38 || v == 48) && i + 4 < values.size() && values[i + 1] == 2) {
      i += 4;  // direct colour: not one the program uses
    }
  }
}

}  // namespace

// PC numbers have blue in bit 0 and red in bit 2, ANSI numbers the reverse; the table swaps them
// and bit 3, the brightness, is kept. For example 14 is 6 + 8, and 6 maps to 3, which gives 11.
int AnsiColour(int pcColour) {
  constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pcColour & 7] + (pcColour & 8);
}

TmuxHarness::TmuxHarness() : TmuxHarness(Options{}) {}

TmuxHarness::TmuxHarness(Options options) : options_(std::move(options)) {
  std::string pattern = (fs::temp_directory_path() / "bellnotes-e2e-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  // The program runs in "work", while the harness keeps its records in "meta", so the files a test
  // finds in the work directory are not mixed with them.
  workDir_ = root_ / "work";
  metaDir_ = root_ / "meta";
  socket_ = root_ / "tmux.sock";
  fs::create_directory(workDir_);
  fs::create_directory(metaDir_);
  // The status line is off so that the program gets every row of the window. remain-on-exit keeps
  // the pane after its command ends, so the last screen can still be captured.
  WriteFile(root_ / "tmux.conf",
            "set -g status off\n"
            "set -g remain-on-exit on\n"
            "set -g exit-empty on\n"
            "set -g default-size " +
                std::to_string(options_.width) + "x" + std::to_string(options_.height) +
                "\n"
                "set -g default-terminal " +
                ShellQuote(options_.term) + "\n");
}

TmuxHarness::~TmuxHarness() {
  // The server goes first, while its socket still exists. With check off, a failing tmux command
  // does not throw here, in a destructor.
  if (started_) Tmux({"kill-server"}, false);
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

fs::path TmuxHarness::BuildPath(std::string_view relative) {
  return fs::path(BELLNOTES_BINARY_DIR) / relative;
}

// A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
// opens them again: it's becomes 'it'\''s'.
std::string TmuxHarness::ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Runs one tmux command to its end and returns its exit status and output. With check set, a
// status other than 0 throws, with the arguments and the output in the message.
TmuxHarness::Result TmuxHarness::Tmux(std::vector<std::string> args, bool check) {
  std::vector<std::string> full = {"tmux",           "-u", "-S",
                                   socket_.string(), "-f", (root_ / "tmux.conf").string()};
  full.insert(full.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer to the strings in full, which must not change or grow before the spawn.
  for (std::string& a : full) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Output goes to a file, not a pipe: the client that starts the server
  // hands its descriptors down to the server, so a pipe would never close.
  std::string outPath = (root_ / "tmux-out-XXXXXX").string();
  const int outFd = mkstemp(outPath.data());
  if (outFd < 0) throw std::runtime_error("mkstemp failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both streams share one file, so result.out also holds tmux's error messages.
  posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outFd, STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "tmux", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own copies by now; this one is no longer needed, as the output is read back
  // by name.
  close(outFd);
  Result result;
  if (spawned == 0) {
    int status = 0;
    // A signal may interrupt the wait, which is then taken up again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFile(outPath);
  }
  unlink(outPath.c_str());
  if (check && result.status != 0) {
    std::string command;
    for (const std::string& a : args) command += " " + a;
    throw std::runtime_error("tmux" + command + " failed: " + result.out);
  }
  return result;
}

void TmuxHarness::Start(const std::string& commandLine) {
  if (started_) throw std::logic_error("TmuxHarness::Start called twice");
  const std::string meta = ShellQuote(metaDir_.string());
  // A UTF-8 locale, whatever the machine's default: the program draws in the
  // locale's character set. A test may name another in `env`.
  std::string script = "unset TMUX TMUX_PANE LC_ALL LC_CTYPE\nexport LANG=C.UTF-8 TERM=" +
                       ShellQuote(options_.term) + "\n";
  // Exported after LANG and TERM, so a test's own values replace the defaults. The values are
  // quoted; the names go into the script as they are.
  for (const auto& [name, value] : options_.env) {
    script += "export " + name + "=" + ShellQuote(value) + "\n";
  }
  script += "cd " + ShellQuote(workDir_.string()) + " || exit 127\n";
  script += "stty -g > " + meta + "/tty-before 2>/dev/null\n";
  // Inserted without quoting, so the command line may use shell syntax such as a redirection.
  script += commandLine + "\n";
  // Must directly follow the command, because the stty below would overwrite $?.
  script += "bn_status=$?\n";
  script += "stty -g > " + meta + "/tty-after 2>/dev/null\n";
  // Written whole, then renamed, so a reader never sees half of it.
  script += "echo $bn_status > " + meta + "/status.tmp && mv " + meta + "/status.tmp " + meta +
            "/status\n";
  // The interactive shell takes the place of the script in the same pane, so a test can go on
  // typing commands after the program has ended.
  if (options_.shellAfterExit) {
    script += "PS1=" + ShellQuote(kShellPrompt) + " exec /bin/sh -i\n";
  }
  Tmux({"new-session", "-d", "-s", kSession, "-x", std::to_string(options_.width), "-y",
        std::to_string(options_.height), "-c", workDir_.string(), "/bin/sh", "-c", script});
  // Set only once tmux has succeeded, since Tmux() throws otherwise; the destructor then has no
  // server to stop.
  started_ = true;
}

// Copies what the pane puts out from this call on, so it has to come after Start() and before the
// output of interest.
void TmuxHarness::RecordOutput(const std::filesystem::path& file) {
  Tmux({"pipe-pane", "-O", "-t", kSession, "cat > " + ShellQuote(file.string())});
}

// Takes tmux key names such as "Enter" or "M-s". Text to be typed as it stands belongs in
// SendText().
void TmuxHarness::SendKeys(std::initializer_list<std::string_view> keys) {
  std::vector<std::string> args = {"send-keys", "-t", kSession};
  for (std::string_view k : keys) args.emplace_back(k);
  Tmux(args);
}

void TmuxHarness::SendText(std::string_view text) {
  // -l sends the text literally, so "Enter" would arrive as five letters, and -- lets it begin
  // with a dash.
  Tmux({"send-keys", "-t", kSession, "-l", "--", std::string(text)});
}

void TmuxHarness::SendBytes(std::string_view bytes) {
  // -H takes each byte as a hexadecimal number, which lets escape sequences through unchanged.
  std::vector<std::string> args = {"send-keys", "-t", kSession, "-H"};
  for (unsigned char b : bytes) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", b);
    args.emplace_back(hex);
  }
  Tmux(args);
}

void TmuxHarness::Click(int x, int y) {
  // The report has to match the encoding the program asked for. In SGR form a click at column 10,
  // row 5 is "ESC [ < 0 ; 10 ; 5 M", and the same with a small "m" for the release.
  if (Query("#{mouse_sgr_flag}") == "1") {
    const std::string at = std::to_string(x) + ";" + std::to_string(y);
    SendBytes("\x1b[<0;" + at + "M");
    SendBytes("\x1b[<0;" + at + "m");
    return;
  }
  // X10 encoding: button, column and row each as 32 + value (button 3 is the
  // release).
  auto report = [&](int button) {
    // For column 10, row 5 the three bytes after "ESC [ M" are 32, 42 and 37.
    std::string bytes = "\x1b[M";
    bytes += static_cast<char>(32 + button);
    bytes += static_cast<char>(32 + x);
    bytes += static_cast<char>(32 + y);
    return bytes;
  };
  SendBytes(report(0));
  SendBytes(report(3));
}

std::vector<int> TmuxHarness::ProgramPids() {
  const std::string shell = Query("#{pane_pid}");
  // The pane's process is the shell that runs the script, and the program is its child. Linux
  // lists the children in this file; if it cannot be read, the result is empty.
  std::istringstream children(ReadFile("/proc/" + shell + "/task/" + shell + "/children"));
  std::vector<int> pids;
  for (int pid; children >> pid;) pids.push_back(pid);
  return pids;
}

// Reaches the children only, so the shell survives to record the exit status.
void TmuxHarness::Signal(int signal) {
  for (int pid : ProgramPids()) kill(pid, signal);
}

void TmuxHarness::Resize(int width, int height) {
  Tmux(
      {"resize-window", "-t", kSession, "-x", std::to_string(width), "-y", std::to_string(height)});
}

std::string TmuxHarness::Query(std::string_view format) {
  // The line end that tmux prints is removed, so callers can compare the value directly.
  std::string out = Tmux({"display-message", "-p", "-t", kSession, std::string(format)}).out;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::vector<std::string> TmuxHarness::Capture() {
  const std::string text = Tmux({"capture-pane", "-p", "-N", "-t", kSession}).out;
  std::vector<std::string> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  const int width = std::stoi(Query("#{pane_width}"));
  const int height = std::stoi(Query("#{pane_height}"));
  // Brings the result to the height of the pane, so callers can index any row of the screen.
  rows.resize(static_cast<std::size_t>(height));
  for (std::string& row : rows) {
    const int glyphs = GlyphCount(row);
    // Padding goes by glyphs, not bytes: a row of three "└" is nine bytes long but still gets 77
    // spaces on a screen 80 wide.
    if (glyphs < width) row.append(static_cast<std::size_t>(width - glyphs), ' ');
  }
  return rows;
}

// y counts from 1; a row outside the screen gives an empty string.
std::string TmuxHarness::Row(int y) {
  const std::vector<std::string> rows = Capture();
  return y >= 1 && y <= static_cast<int>(rows.size()) ? rows[y - 1] : std::string();
}

std::vector<std::vector<TmuxHarness::StyledCell>> TmuxHarness::CaptureStyled() {
  const std::string text = Tmux({"capture-pane", "-p", "-N", "-e", "-t", kSession}).out;
  std::vector<std::vector<StyledCell>> rows(1);
  // Kept across cells and rows, because the captured text carries escape sequences only where the
  // style changes.
  StyledCell style;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
      // A sequence ends at its first byte from 0x40 to 0x7e. Only those ending in "m" set a style;
      // others are stepped over.
      std::size_t end = i + 2;
      while (end < text.size() && (text[end] < 0x40 || text[end] > 0x7e)) ++end;
      if (end < text.size() && text[end] == 'm') {
        ApplySgr(std::string_view(text).substr(i + 2, end - i - 2), style);
      }
      i = end + 1;
    } else if (c == 0x1b) {
      i += 2;  // another escape: not part of the screen's text
    } else {
      // The first byte tells the length of a UTF-8 character: 0xE2, which begins "░", means three
      // bytes.
      std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      style.glyph = text.substr(i, length);
      rows.back().push_back(style);
      i += length;
    }
  }
  // The line end after the last row has opened one more, empty row, which is dropped here.
  if (rows.back().empty()) rows.pop_back();
  const auto width = static_cast<std::size_t>(std::stoi(Query("#{pane_width}")));
  for (auto& row : rows) {
    // Cells missing at the end of a row are filled in with the default style and so can be indexed
    // too.
    if (row.size() < width) row.resize(width);
  }
  return rows;
}

std::string TmuxHarness::ScreenDump() {
  std::ostringstream dump;
  const std::vector<std::string> rows = Capture();
  for (std::size_t y = 0; y < rows.size(); ++y) {
    char number[24];
    std::snprintf(number, sizeof number, "%3zu|", y + 1);
    // Rows are numbered from 1, as for Row(), and the closing bar makes trailing blanks visible.
    dump << number << rows[y] << "|\n";
  }
  return dump.str();
}

::testing::AssertionResult TmuxHarness::WaitForText(std::string_view text, Duration timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Rows joined, so that text wrapped onto the next row counts too.
    std::string all;
    // Works because Capture() pads each row to the full width, so text broken at the right edge
    // continues without a gap.
    for (const std::string& row : Capture()) all += row;
    if (all.find(text) != std::string::npos) return ::testing::AssertionSuccess();
    // Checked after the search, so the screen is examined at least once however short the timeout
    // is.
    if (std::chrono::steady_clock::now() > deadline) {
      return ::testing::AssertionFailure() << "\"" << text << "\" did not appear on the screen:\n"
                                           << ScreenDump();
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

::testing::AssertionResult TmuxHarness::WaitForTextGone(std::string_view text, Duration timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    bool found = false;
    // Looks at each row by itself, so the text given here should fit on one row.
    for (const std::string& row : Capture()) found = found || row.find(text) != std::string::npos;
    if (!found) return ::testing::AssertionSuccess();
    if (std::chrono::steady_clock::now() > deadline) {
      return ::testing::AssertionFailure() << "\"" << text << "\" stayed on the screen:\n"
                                           << ScreenDump();
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

::testing::AssertionResult TmuxHarness::WaitForExit(Duration timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Waits for the status file that the script writes last, not for the pane to close, so this also
  // works when a shell follows the program.
  while (!ExitStatus().has_value()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return ::testing::AssertionFailure() << "the program did not end; the screen:\n"
                                           << ScreenDump();
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  return ::testing::AssertionSuccess();
}

// Empty until the script has put the status file in place, and -1 if its first line is not a
// number.
std::optional<int> TmuxHarness::ExitStatus() {
  const fs::path path = metaDir_ / "status";
  if (!fs::exists(path)) return std::nullopt;
  const std::string status = ReadFile(path);
  return ParseNumber(std::string_view(status).substr(0, status.find('\n')), -1);
}

bool TmuxHarness::TerminalModesRestored() {
  const std::string before = ReadFile(metaDir_ / "tty-before");
  // An empty first record means that no modes were saved, which must not count as restored. The
  // second record is written before the status file, so call this after WaitForExit().
  return !before.empty() && before == ReadFile(metaDir_ / "tty-after");
}

}  // namespace bn
