#include "platform/backend/ncurses/NcursesTerminal.h"

#include <langinfo.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/KeyDecoder.h"
#include "platform/os/Fatal.h"
#include "platform/os/FatalSignals.h"
#include "platform/screen/Cp437.h"
#include "platform/screen/Cp437Encoder.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>

namespace bn {
namespace {

constexpr int kWidth = Screen::kWidth;
constexpr int kHeight = Screen::kHeight;

// A blocking read that keeps failing means the terminal has gone away.
constexpr int kLostTerminalErrors = 100;

// Shown instead of the screen while the terminal is too small for it: what
// it needs, what it has, and the way out, one centred line each.
constexpr const char* kNeededLine = "BELLNOTES needs a terminal of at least 80 x 25.";
constexpr const char* kSizeLine = "This one is %d x %d.";
constexpr const char* kLeaveLine = "Make it larger to go on, or press q or Esc to leave.";
// Keys that end the program from the notice, where no screen can be left by
// its own keys: q, Esc, and Ctrl-C where the terminal sends it as a key.
constexpr KeyCode kCtrlC = 3;
constexpr KeyCode kNoticeLeaveKeys[] = {'q', 'Q', key::kEsc, kCtrlC};

// The timer frequency the console tone generator divides.
constexpr long kConsoleToneClock = 1193180;

// PC colour number -> curses colour: the PC counts blue as 1 and red as 4.
constexpr std::array<short, 8> kCursesColour = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                                COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                                COLOR_YELLOW, COLOR_WHITE};

// The keys whose sequences a terminal description names, by capability.
// The decoder knows the common forms of these itself; the description adds
// those of terminals that send something else.
struct DescribedKey {
  const char* capability;
  KeyCode code;
};
constexpr DescribedKey kDescribedKeys[] = {
    {"kcuu1", key::kUp},   {"kcud1", key::kDown}, {"kcub1", key::kLeft},    {"kcuf1", key::kRight},
    {"khome", key::kHome}, {"kend", key::kEnd},   {"kpp", key::kPgUp},      {"knp", key::kPgDn},
    {"kich1", key::kIns},  {"kdch1", key::kDel},  {"kcbt", key::kShiftTab}, {"kf1", key::kF1},
    {"kf2", key::kF2},     {"kf3", key::kF3},     {"kf4", key::kF4},        {"kf5", key::kF5},
    {"kf6", key::kF6},     {"kf7", key::kF7},     {"kf8", key::kF8},        {"kf9", key::kF9},
    {"kf10", key::kF10},   {"kf11", key::kF11},   {"kf12", key::kF12},
};

// Room for the sequences that take a terminal out of full-screen mode.
constexpr std::size_t kResetCapacity = 256;

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// Only the character type comes from the environment: number, time and
// collation rules stay "C", so that no text the program makes depends on the
// user's locale. The character type says what the terminal shows: Unicode in
// a UTF-8 locale, else a character set of its own (ASCII in "C").
void UseTheLocalesCharacters() {
  std::setlocale(LC_CTYPE, "");
}

std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

std::runtime_error CannotUse(const char* type, const char* why) {
  return std::runtime_error(std::string("cannot use the terminal type \"") + type + "\"" + why);
}

// Refuses, before a single byte is written, what cannot show the screen:
// input or output that is no terminal (a file would fill with escape codes,
// and a read would never end), and a terminal type that is unknown, has no
// cursor addressing (dumb) or prints on paper.
void CheckTerminal(std::FILE* input, std::FILE* output, const char* termType) {
  if (!isatty(fileno(input))) throw std::runtime_error("standard input is not a terminal");
  if (!isatty(fileno(output))) throw std::runtime_error("standard output is not a terminal");
  const char* type = termType != nullptr ? termType : std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    throw std::runtime_error("the terminal type is not set (TERM is empty)");
  }
  int found = 0;
  if (setupterm(type, fileno(output), &found) != OK) {
    throw CannotUse(type, ": it has no description on this system");
  }
  const bool addressable =
      !Capability("cup").empty() && tigetflag("hc") <= 0 && tigetflag("gn") <= 0;
  del_curterm(cur_term);
  if (!addressable) throw CannotUse(type, ": it cannot place the cursor");
}

// A string capability that can be sent as it stands: present, and with no
// padding for the sender to work out.
std::string PlainCapability(const char* name) {
  std::string value = Capability(name);
  return value.find("$<") == std::string::npos ? value : std::string();
}

std::string Parameterised(const std::string& capability, int a, int b = 0) {
  const char* value = tiparm(capability.c_str(), a, b);
  return value != nullptr ? value : "";
}

// Writes the changed cells of a frame to the terminal itself, where the
// terminal allows it. curses works out each colour change anew through the
// terminal description, foreground and background both, even when one of
// them stays: on a screen whose every cell has a colour of its own that is
// most of a repaint's time. Here each sequence is worked out once, a colour
// change sends only the half that changed, and a run of changed cells needs
// no cursor movement. Only where nothing can differ from what curses would
// send: a UTF-8 locale (no line-drawing set to switch to), a colour pair for
// every attribute, no padding, and a last column that does not scroll.
class FrameWriter {
 public:
  // After curses is set up; usable() tells whether the terminal allows it.
  FrameWriter(const std::array<wchar_t, 256>& glyphs, bool unicode, bool sixteenColours) {
    reset_ = PlainCapability("sgr0");
    const std::string cup = PlainCapability("cup");
    const std::string setaf = PlainCapability("setaf");
    const std::string setab = PlainCapability("setab");
    const bool lastColumnStays = tigetflag("am") <= 0 || tigetflag("xenl") > 0;
    usable_ = unicode && sixteenColours && lastColumnStays && !reset_.empty() && !cup.empty() &&
              !setaf.empty() && !setab.empty() && !PlainCapability("rmcup").empty();
    if (!usable_) return;
    for (int c = 0; c < 16; ++c) foreground_[c] = Parameterised(setaf, CursesColour(c));
    for (int c = 0; c < 8; ++c) background_[c] = Parameterised(setab, CursesColour(c));
    // As curses does: blink only where the terminal has it with colours.
    constexpr int kNoColourBlink = 8;
    const int ncv = tigetnum("ncv");
    if (ncv < 0 || (ncv & kNoColourBlink) == 0) blink_ = PlainCapability("blink");
    for (int b = 0; b < 256; ++b) {
      const wchar_t glyph = glyphs[b];
      glyph_[b] = Utf8Of(glyph > 0 ? static_cast<char32_t>(glyph) : U' ');
    }
    moves_.resize(kWidth * kHeight);
    for (int i = 0; i < kWidth * kHeight; ++i) {
      moves_[i] = Parameterised(cup, i / kWidth, i % kWidth);
    }
  }

  bool usable() const { return usable_; }

  // One frame: Begin, each changed cell in screen order, then End with the
  // cell the cursor is to stand on, which gives the bytes to send.
  void Begin() {
    out_.clear();
    at_ = -1;
    colour_ = -1;
  }
  void Put(int index, Cell cell) {
    if (at_ != index) out_ += moves_[index];
    if (cell.attr != colour_) ChangeColour(colour_, cell.attr);
    colour_ = cell.attr;
    out_ += glyph_[cell.ch];
    // Past the last column the cursor stands nowhere dependable.
    at_ = index % kWidth == kWidth - 1 ? -1 : index + 1;
  }
  const std::string& End(int cursorIndex) {
    // Plain colours between frames, as curses leaves the terminal.
    if (colour_ >= 0) out_ += reset_;
    out_ += moves_[cursorIndex];
    return out_;
  }

 private:
  static int CursesColour(int pc) { return kCursesColour[pc & 7] + (pc >= 8 ? 8 : 0); }

  void ChangeColour(int from, TextAttribute to) {
    const int fg = attr::Foreground(to);
    const int bg = attr::Background(to);
    const bool blinks = attr::Blinks(to) && !blink_.empty();
    if (from < 0 || (attr::Blinks(static_cast<TextAttribute>(from)) && !blink_.empty()) != blinks) {
      out_ += reset_;
      if (blinks) out_ += blink_;
      out_ += foreground_[fg];
      out_ += background_[bg];
      return;
    }
    if (attr::Foreground(static_cast<TextAttribute>(from)) != fg) out_ += foreground_[fg];
    if (attr::Background(static_cast<TextAttribute>(from)) != bg) out_ += background_[bg];
  }

  bool usable_ = false;
  std::string reset_;
  std::string blink_;
  std::array<std::string, 16> foreground_;
  std::array<std::string, 8> background_;
  std::array<std::string, 256> glyph_;
  std::vector<std::string> moves_;  // cursor addressing, by cell
  std::string out_;
  int at_ = -1;      // the cell the terminal's cursor is on, -1 unknown
  int colour_ = -1;  // the attribute it writes with, -1 unknown
};

}  // namespace

struct NcursesTerminal::Impl {
  struct Style {
    attr_t attrs = A_NORMAL;
    short pair = 0;
  };

  SCREEN* screen = nullptr;
  int outFd = -1;
  // Set once the terminal has been given back whole, never before.
  std::atomic<bool> ended{false};
  // What a signal handler writes and sets instead of endwin, which it may not
  // call: the sequences that leave full-screen mode, and the modes the
  // terminal had before.
  std::array<char, kResetCapacity> resetBytes{};
  std::size_t resetLength = 0;
  int modesFd = -1;
  struct termios savedModes {};
  bool consoleTone = false;
  std::atomic<bool> toneOn{false};

  std::array<wchar_t, 256> glyphs{};
  std::array<attr_t, 256> glyphAttrs{};  // A_ALTCHARSET for a line-drawing glyph
  std::array<Style, 256> styles{};
  bool everyColourPaired = false;     // 16 foregrounds, none on pair 0
  std::optional<FrameWriter> writer;  // set when the terminal allows it

  std::vector<Cell> frame = std::vector<Cell>(kWidth * kHeight);
  bool frameValid = false;
  CursorState cursor;
  int cursorVisibility = -1;  // what curs_set was last given
  bool tooSmall = false;
  bool noticeShown = false;

  KeyDecoder decoder;
  const KeyWaits keyWaits = KeyWaits::FromEscDelay(std::getenv("ESCDELAY"));
  std::optional<InputEvent> heldEvent;  // taken by EventWaiting, not yet given out
  int lostErrors = 0;

  Impl(std::FILE* input, std::FILE* output, const char* termType);
  void Init();
  void SetUpGlyphs();
  void SetUpColours();
  void SetUpKeys();

  void DrawCell(int index);
  void ShowDirect(const std::vector<Cell>& cells);
  void WriteOut(const std::string& bytes);
  void SetCursorVisibility();
  int CursorIndex() const;
  void PlaceCursor();
  void Repaint();
  void ShowNotice();
  [[noreturn]] void LeaveFromNotice();
  void CheckSize();

  bool ReadOne(int timeoutMs);
  std::optional<InputEvent> NextEvent();
  void SaveModes(std::FILE* input, std::FILE* output);
  void SetUpResetBytes();
  void GiveBack();
  void GiveBackFromSignal();
};

namespace {

std::atomic<NcursesTerminal::Impl*> gActive{nullptr};
std::terminate_handler gOldTerminate = nullptr;

NcursesTerminal::Impl* ActiveTerminal() {
  return gActive.load();
}

void RestoreActiveTerminal() {
  if (NcursesTerminal::Impl* t = ActiveTerminal()) t->GiveBack();
}

void RestoreActiveTerminalFromSignal() {
  if (NcursesTerminal::Impl* t = ActiveTerminal()) t->GiveBackFromSignal();
}

[[noreturn]] void OnTerminate() {
  RestoreActiveTerminal();
  if (gOldTerminate != nullptr) gOldTerminate();
  std::abort();
}

void InstallExitHandlers() {
  static bool atExitRegistered = false;
  if (!atExitRegistered) {
    std::atexit(RestoreActiveTerminal);
    atExitRegistered = true;
  }
  gOldTerminate = std::set_terminate(OnTerminate);
  SetFatalCleanup(RestoreActiveTerminal);
  SetSignalCleanup(RestoreActiveTerminalFromSignal);
}

void RemoveExitHandlers() {
  SetSignalCleanup(nullptr);
  SetFatalCleanup(nullptr);
  std::set_terminate(gOldTerminate);
}

}  // namespace

NcursesTerminal::Impl::Impl(std::FILE* input, std::FILE* output, const char* termType) {
  CheckTerminal(input, output, termType);
  UseTheLocalesCharacters();
  // Before newterm: ncurses then leaves the ending signals to our handlers
  // instead of installing its own, which call endwin.
  InstallFatalSignalHandlers();
  SaveModes(input, output);
  screen = newterm(termType, output, input);
  if (screen == nullptr) {
    const char* name = termType != nullptr ? termType : std::getenv("TERM");
    throw CannotUse(name != nullptr ? name : "", "");
  }
  outFd = fileno(output);
  Init();
  SetUpResetBytes();
}

// The modes as the shell left them, from the descriptor ncurses sets them on.
void NcursesTerminal::Impl::SaveModes(std::FILE* input, std::FILE* output) {
  for (std::FILE* file : {output, input}) {
    const int fd = fileno(file);
    if (fd >= 0 && tcgetattr(fd, &savedModes) == 0) {
      modesFd = fd;
      return;
    }
  }
}

// What endwin would send, worked out now, while curses may still be called:
// mouse reports off, plain colours, the cursor shown, the cursor keys in
// their normal mode, and the normal screen back.
void NcursesTerminal::Impl::SetUpResetBytes() {
  std::string bytes;
  const std::string mouse = Capability("XM");
  if (!mouse.empty()) {
    if (const char* off = tiparm(mouse.c_str(), 0)) bytes += off;
  } else if (!Capability("kmous").empty()) {
    bytes += "\033[?1000l";
  }
  for (const char* name : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) bytes += Capability(name);
  if (bytes.size() > resetBytes.size()) bytes.resize(resetBytes.size());
  std::memcpy(resetBytes.data(), bytes.data(), bytes.size());
  resetLength = bytes.size();
}

void NcursesTerminal::Impl::Init() {
  set_term(screen);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  meta(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  // Without this, a refresh stops half-way whenever a key is waiting.
  typeahead(-1);
  // Turns the terminal's mouse reports on; the decoder reads them.
  mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED, nullptr);
  SetUpGlyphs();
  SetUpColours();
  SetUpKeys();
  writer.emplace(glyphs, LocaleIsUtf8(), everyColourPaired);
  if (writer->usable()) {
    // The screen cleared by curses once, so that frames may go out directly
    // from the first one on.
    wrefresh(stdscr);
  } else {
    writer.reset();
  }
  const char* name = termname();
  consoleTone =
      name != nullptr && std::strncmp(name, "linux", 5) == 0 && ioctl(outFd, KIOCSOUND, 0) == 0;
  CheckSize();
}

// In a UTF-8 locale each byte shows its Unicode glyph; one the locale cannot
// show in one column would shift the rest of the row, so it is replaced.
// Elsewhere no byte of UTF-8 may reach the terminal: lines and boxes come
// from its own line-drawing set, the rest as plain ASCII.
void NcursesTerminal::Impl::SetUpGlyphs() {
  const bool unicode = LocaleIsUtf8();
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    glyphAttrs[b] = A_NORMAL;
    if (unicode) {
      const auto glyph = static_cast<wchar_t>(Cp437ToUnicode(byte));
      glyphs[b] = wcwidth(glyph) == 1 ? glyph : L'?';
      continue;
    }
    glyphs[b] = static_cast<wchar_t>(Cp437ToAscii(byte));
    // acs_map marks the characters that the terminal's description says it
    // has; for the others curses would fall back to a guess of its own.
    if (const char line = Cp437ToLineDrawing(byte)) {
      const chtype acs = NCURSES_ACS(line);
      if ((acs & A_ALTCHARSET) != 0) {
        glyphs[b] = static_cast<wchar_t>(acs & A_CHARTEXT);
        glyphAttrs[b] = A_ALTCHARSET;
      }
    }
  }
}

// Colour pairs 1.. hold every foreground on every background. With fewer
// than 16 colours the bright foregrounds are the dark ones in bold. Where
// pairs are short by one, light grey on black uses pair 0, the terminal's
// own colours, which ncurses takes to be that.
void NcursesTerminal::Impl::SetUpColours() {
  const bool colour = has_colors() && start_color() == OK;
  const int foregrounds = colour && COLORS >= 16 ? 16 : 8;
  const int combinations = foregrounds * 8;
  constexpr int kDefaultIndex = 7 * 8 + 0;  // light grey on black
  const bool pairZero = colour && COLOR_PAIRS - 1 < combinations;
  const bool usePairs = colour && COLOR_PAIRS - 1 >= combinations - (pairZero ? 1 : 0);
  auto pairOf = [&](int index) {
    if (!pairZero || index < kDefaultIndex) return static_cast<short>(index + 1);
    return static_cast<short>(index == kDefaultIndex ? 0 : index);
  };

  for (int a = 0; a < 256; ++a) {
    const auto attribute = static_cast<TextAttribute>(a);
    const int fg = attr::Foreground(attribute);
    const int bg = attr::Background(attribute);
    Style style;
    if (attr::Blinks(attribute)) style.attrs |= A_BLINK;
    if (usePairs) {
      style.pair = pairOf((fg % foregrounds) * 8 + bg);
      if (foregrounds == 8 && fg >= 8) style.attrs |= A_BOLD;
    } else {
      // Monochrome: bright text in bold, dark text on a light background
      // reversed, as a monochrome adapter shows them.
      if (fg >= 8) style.attrs |= A_BOLD;
      if (bg != 0 && (fg & 7) == 0) style.attrs |= A_REVERSE;
    }
    styles[a] = style;
  }
  everyColourPaired = usePairs && foregrounds == 16 && !pairZero;
  if (!usePairs) return;
  if (pairZero) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (int fg = 0; fg < foregrounds; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      const short pair = pairOf(fg * 8 + bg);
      if (pair == 0) continue;
      init_pair(pair, static_cast<short>(kCursesColour[fg & 7] + (fg >= 8 ? 8 : 0)),
                kCursesColour[bg]);
    }
  }
}

// Keys are read as the bytes the terminal sends and decoded here, not by
// curses: curses would pass on a sequence it does not know as Esc and
// letters, and its keypad mode is lost when the program is suspended.
void NcursesTerminal::Impl::SetUpKeys() {
  for (const DescribedKey& k : kDescribedKeys) decoder.Bind(Capability(k.capability), k.code);
  if (LocaleIsUtf8()) return;
  std::array<char32_t, 128> upperHalf{};
  for (int b = 0x80; b < 0x100; ++b) {
    const wint_t wide = btowc(b);
    upperHalf[b - 0x80] = wide == WEOF ? 0 : static_cast<char32_t>(wide);
  }
  decoder.UseSingleByteText(upperHalf);
}

void NcursesTerminal::Impl::CheckSize() {
  int rows = 0, cols = 0;
  getmaxyx(stdscr, rows, cols);
  tooSmall = rows < kHeight || cols < kWidth;
}

void NcursesTerminal::Impl::DrawCell(int index) {
  const Cell cell = frame[index];
  const Style& style = styles[cell.attr];
  const wchar_t text[2] = {glyphs[cell.ch], L'\0'};
  cchar_t cc;
  setcchar(&cc, text, style.attrs | glyphAttrs[cell.ch], style.pair, nullptr);
  // The bottom-right cell reports an error because the cursor cannot move on
  // past it, but the cell is written.
  mvwadd_wch(stdscr, index / kWidth, index % kWidth, &cc);
}

void NcursesTerminal::Impl::SetCursorVisibility() {
  const int visibility = !cursor.visible ? 0 : cursor.shape == CursorShape::kBlock ? 2 : 1;
  if (visibility != cursorVisibility) {
    if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
    cursorVisibility = visibility;
  }
}

int NcursesTerminal::Impl::CursorIndex() const {
  const int x = cursor.x < 1 ? 1 : cursor.x > kWidth ? kWidth : cursor.x;
  const int y = cursor.y < 1 ? 1 : cursor.y > kHeight ? kHeight : cursor.y;
  return (y - 1) * kWidth + x - 1;
}

void NcursesTerminal::Impl::PlaceCursor() {
  SetCursorVisibility();
  const int index = CursorIndex();
  wmove(stdscr, index / kWidth, index % kWidth);
}

// curses keeps its copy of the screen, without output, for a repaint from
// scratch (after a resize, or when the program comes back from a stop); the
// next thing it draws it draws whole, as its idea of the terminal is behind.
// It draws nothing in between: stdscr is neither touched nor moved once
// wnoutrefresh has taken it, so reading a key does not refresh.
void NcursesTerminal::Impl::ShowDirect(const std::vector<Cell>& cells) {
  writer->Begin();
  for (int i = 0; i < kWidth * kHeight; ++i) {
    if (frameValid && cells[i] == frame[i]) continue;
    frame[i] = cells[i];
    DrawCell(i);
    writer->Put(i, cells[i]);
  }
  frameValid = true;
  const int at = CursorIndex();
  // Hidden before the cells are drawn, shown after them.
  if (!cursor.visible) SetCursorVisibility();
  WriteOut(writer->End(at));
  if (cursor.visible) SetCursorVisibility();
  wmove(stdscr, at / kWidth, at % kWidth);
  wnoutrefresh(stdscr);
  clearok(curscr, TRUE);
}

void NcursesTerminal::Impl::WriteOut(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(outFd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A terminal that is gone takes nothing more; reading says so.
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void NcursesTerminal::Impl::Repaint() {
  werase(stdscr);
  clearok(stdscr, TRUE);
  for (int i = 0; i < kWidth * kHeight; ++i) DrawCell(i);
  cursorVisibility = -1;
  PlaceCursor();
  wrefresh(stdscr);
}

void NcursesTerminal::Impl::ShowNotice() {
  if (noticeShown) return;
  noticeShown = true;
  int rows = 0, cols = 0;
  getmaxyx(stdscr, rows, cols);
  char size[64];
  std::snprintf(size, sizeof size, kSizeLine, cols, rows);
  const char* const notice[] = {kNeededLine, size, kLeaveLine};
  constexpr int kLines = 3;
  werase(stdscr);
  clearok(stdscr, TRUE);
  wattrset(stdscr, A_NORMAL);
  const int top = rows > kLines ? (rows - kLines) / 2 : 0;
  for (int i = 0; i < kLines && top + i < rows; ++i) {
    const int length = static_cast<int>(std::strlen(notice[i]));
    mvwaddnstr(stdscr, top + i, length < cols ? (cols - length) / 2 : 0, notice[i], cols);
  }
  curs_set(0);
  cursorVisibility = 0;
  wrefresh(stdscr);
}

// Leaving from the notice ends the program as Exit does.
void NcursesTerminal::Impl::LeaveFromNotice() {
  GiveBack();
  std::exit(0);
}

// One read from the terminal into the decoder; false when nothing came in
// time (timeoutMs: -1 blocks, 0 only looks).
bool NcursesTerminal::Impl::ReadOne(int timeoutMs) {
  wtimeout(stdscr, timeoutMs);
  errno = 0;
  const int ch = wgetch(stdscr);
  if (ch == ERR) {
    if (timeoutMs < 0 && errno != EINTR && ++lostErrors >= kLostTerminalErrors) {
      // The terminal is gone (hung up, or input closed): end as on SIGHUP.
      GiveBack();
      std::signal(SIGHUP, SIG_DFL);
      raise(SIGHUP);
      std::_Exit(128 + SIGHUP);
    }
    return false;
  }
  lostErrors = 0;
  if (ch == KEY_RESIZE) {
    CheckSize();
    noticeShown = false;
    if (tooSmall) {
      ShowNotice();
    } else {
      Repaint();
    }
    return true;
  }
  if (ch >= 0 && ch <= 0xFF) decoder.Feed(static_cast<std::uint8_t>(ch));
  if (decoder.TakeRefused()) beep();
  return true;
}

// The next event for the program. Keys typed while the terminal is too small
// do not reach it, since the user cannot see what they would do; only the
// notice's own keys count. Presses off the 80 x 25 canvas mean nothing.
std::optional<InputEvent> NcursesTerminal::Impl::NextEvent() {
  if (heldEvent) return std::exchange(heldEvent, std::nullopt);
  while (auto event = decoder.Next()) {
    if (tooSmall) {
      const auto* end = std::end(kNoticeLeaveKeys);
      if (std::find(std::begin(kNoticeLeaveKeys), end, event->code) != end) LeaveFromNotice();
      continue;
    }
    if (event->code == key::kMouseClick && (event->x > kWidth || event->y > kHeight)) continue;
    return event;
  }
  return std::nullopt;
}

// Runs from the program or an exit handler, never from a signal handler. An
// ending signal waits until the terminal is back whole; it would otherwise
// find the work half done and marked as done, and leave the terminal raw.
void NcursesTerminal::Impl::GiveBack() {
  const EndingSignalsHeld held;
  if (ended) return;
  if (toneOn.exchange(false)) ioctl(outFd, KIOCSOUND, 0);
  set_term(screen);
  endwin();
  ended = true;
}

// From a signal handler: async-signal-safe calls only. Output stopped with
// Ctrl-S would hold the write, and the program with it, so it is let go.
void NcursesTerminal::Impl::GiveBackFromSignal() {
  if (ended.exchange(true)) return;
  if (toneOn.exchange(false)) ioctl(outFd, KIOCSOUND, 0);
  tcflow(outFd, TCOON);
  std::size_t done = 0;
  while (done < resetLength) {
    const ssize_t n = ::write(outFd, resetBytes.data() + done, resetLength - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (modesFd >= 0) tcsetattr(modesFd, TCSANOW, &savedModes);
}

NcursesTerminal::NcursesTerminal(std::FILE* input, std::FILE* output, const char* termType) {
  if (gActive.load() != nullptr) throw std::logic_error("a terminal is already in use");
  impl_ = std::make_unique<Impl>(input, output, termType);
  gActive.store(impl_.get());
  InstallExitHandlers();
}

NcursesTerminal::~NcursesTerminal() {
  Restore();
  RemoveExitHandlers();
  gActive.store(nullptr);
  delscreen(impl_->screen);
}

void NcursesTerminal::Restore() {
  impl_->GiveBack();
}

void NcursesTerminal::Show(const Screen& screen) {
  Impl& t = *impl_;
  if (t.ended) return;
  const std::vector<Cell>& cells = screen.Cells();
  if (t.writer && !t.tooSmall) {
    t.cursor = screen.Cursor();
    t.ShowDirect(cells);
    return;
  }
  for (int i = 0; i < kWidth * kHeight; ++i) {
    if (t.frameValid && cells[i] == t.frame[i]) continue;
    t.frame[i] = cells[i];
    if (!t.tooSmall) t.DrawCell(i);
  }
  t.frameValid = true;
  t.cursor = screen.Cursor();
  if (t.tooSmall) {
    t.ShowNotice();
    return;
  }
  t.PlaceCursor();
  wrefresh(stdscr);
}

InputEvent NcursesTerminal::WaitEvent() {
  Impl& t = *impl_;
  for (;;) {
    if (auto event = t.NextEvent()) return *event;
    if (t.decoder.Pending()) {
      if (!t.ReadOne(t.keyWaits.For(t.decoder))) {
        t.decoder.Timeout();
      }
    } else {
      t.ReadOne(-1);
    }
  }
}

bool NcursesTerminal::EventWaiting() {
  Impl& t = *impl_;
  // Input that decodes to nothing (a mouse release, a refused character, an
  // unknown sequence) is read past, so that it does not count as a key.
  for (;;) {
    if (t.heldEvent) return true;
    t.heldEvent = t.NextEvent();
    if (t.heldEvent || t.decoder.Pending()) return true;
    if (!t.ReadOne(0)) return false;
  }
}

void NcursesTerminal::Tone(int hz, int ms) {
  Impl& t = *impl_;
  const long divisor = hz > 0 ? kConsoleToneClock / hz : 0;
  if (t.consoleTone && divisor > 0 && divisor <= 0xFFFF &&
      ioctl(t.outFd, KIOCSOUND, divisor) == 0) {
    t.toneOn = true;
    napms(ms);
    if (t.toneOn.exchange(false)) ioctl(t.outFd, KIOCSOUND, 0);
    return;
  }
  if (hz > 0) beep();
  Pause(ms);
}

void NcursesTerminal::Pause(int ms) {
  if (ms > 0) napms(ms);
}

bool NcursesTerminal::IsColourDisplay() const {
  return has_colors();
}

}  // namespace bn
