// The ncurses backend on a pseudo-terminal of the test's own, in a child
// process that a signal ends: the terminal's modes afterwards are the ones it
// had before, and the normal screen is back.

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>

#include "platform/backend/ncurses/NcursesTerminal.h"
#include "platform/screen/Screen.h"

namespace bn {
namespace {

// xterm's way back from the alternate screen.
constexpr const char* kLeaveAlternateScreen = "\033[?1049l";
constexpr auto kChildDeadline = std::chrono::seconds(20);

enum class When { kWhileRunning, kWhileGivingBack };

struct Case {
  int signal;
  When when;
  const char* label;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.label;
}

pthread_t gMainThread;

// In the child: never returns. The terminal takes over the pty, shows a
// screen, and then the signal comes.
[[noreturn]] void RunChild(int slave, const Case& c) {
  const struct rlimit noCore { 0, 0 };
  setrlimit(RLIMIT_CORE, &noCore);
  std::FILE* tty = fdopen(slave, "r+");
  NcursesTerminal terminal(tty, tty, "xterm");
  Screen screen;
  screen.WriteAt(1, 1, 0x1F, "full screen");
  terminal.Show(screen);
  if (c.when == When::kWhileRunning) {
    if (c.signal == SIGABRT) std::abort();
    kill(getpid(), c.signal);
  } else {
    // Output stopped as by Ctrl-S: giving the terminal back waits in its
    // first write, and the signal lands there; then output goes on.
    tcflow(slave, TCOOFF);
    gMainThread = pthread_self();
    std::thread([slave, sig = c.signal] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      pthread_kill(gMainThread, sig);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      tcflow(slave, TCOON);
    }).detach();
    terminal.Restore();
  }
  _exit(0);
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

class EndingOnPtyTest : public ::testing::TestWithParam<Case> {};

TEST_P(EndingOnPtyTest, TheSignalEndsTheProgramWithTheTerminalAsItWas) {
  const Case& c = GetParam();
  int master = -1, slave = -1;
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(master);
    RunChild(slave, c);
  }

  // Everything the child writes is read, so that it never waits on a full
  // pty, until it has ended.
  std::string output;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kChildDeadline;
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 20) > 0 && (p.revents & POLLIN) != 0) {
      char buffer[4096];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
    }
    if (waitpid(child, &status, WNOHANG) == child) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "the child did not end";
      break;
    }
  }
  // What the child wrote last may still wait in the pty after it has ended:
  // read until nothing more comes (this process holds the other end open, so
  // there is no end of file to wait for).
  for (pollfd p{master, POLLIN, 0}; poll(&p, 1, 200) > 0 && (p.revents & POLLIN) != 0;) {
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  close(master);
  close(slave);

  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), c.signal) << "ended by the signal itself";
  EXPECT_TRUE(SameModes(before, after)) << "echo, line editing and the rest as before";
  EXPECT_NE(output.find(kLeaveAlternateScreen), std::string::npos) << "the normal screen back";
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EndingOnPtyTest,
    ::testing::Values(Case{SIGTERM, When::kWhileRunning, "TermWhileRunning"},
                      Case{SIGHUP, When::kWhileRunning, "HupWhileRunning"},
                      Case{SIGINT, When::kWhileRunning, "IntWhileRunning"},
                      Case{SIGQUIT, When::kWhileRunning, "QuitWhileRunning"},
                      Case{SIGABRT, When::kWhileRunning, "AbortWhileRunning"},
                      Case{SIGTERM, When::kWhileGivingBack, "TermWhileGivingBack"},
                      Case{SIGHUP, When::kWhileGivingBack, "HupWhileGivingBack"}),
    [](const auto& info) { return std::string(info.param.label); });

// A pseudo-terminal whose other side a thread keeps reading, as a terminal
// emulator would; what arrived can be taken in pieces.
class ReadPseudoTerminal {
 public:
  ReadPseudoTerminal() {
    struct winsize size {};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) std::abort();
    tty_ = fdopen(dup(slave_), "r+");
    reader_ = std::thread([this] {
      while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 10) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        const std::lock_guard<std::mutex> lock(mutex_);
        if (n > 0) got_.append(buffer, static_cast<std::size_t>(n));
      }
    });
  }
  ~ReadPseudoTerminal() {
    stop_ = true;
    reader_.join();
    std::fclose(tty_);
    close(slave_);
    close(master_);
  }
  std::FILE* Tty() const { return tty_; }
  // Everything that came since the last call, once nothing more comes.
  std::string Take() {
    std::size_t size = 0;
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const std::lock_guard<std::mutex> lock(mutex_);
      if (got_.size() == size) return std::exchange(got_, {});
      size = got_.size();
    }
  }

 private:
  int master_ = -1, slave_ = -1;
  std::FILE* tty_ = nullptr;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string got_;
};

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// What a repaint sends on a 256-colour terminal in a UTF-8 locale: only the
// cells that changed, and a colour only where it changes.
TEST(NcursesRepaintTest, SendsOnlyChangedCellsAndEachColourChangeOnce) {
  ::setenv("LC_ALL", "C.UTF-8", 1);
  constexpr const char* kBlueBackground = "\x1b[44m";
  struct Case {
    const char* scenario;
    void (*draw)(Screen&);
    std::size_t blueBackgrounds;  // how often the blue background is named
    std::size_t mostBytes;
  };
  const Case cases[] = {
      {"a row on blue, the foreground changing in every cell",
       [](Screen& s) {
         for (int x = 1; x <= 80; ++x) {
           s.PutChar(x, 1, 'x',
                     attr::Make(x % 2 == 0 ? colour::kWhite : colour::kYellow, colour::kBlue));
         }
       },
       1, 80 * 6 + 64},
      {"one cell",
       [](Screen& s) { s.PutChar(40, 12, 'y', attr::Make(colour::kWhite, colour::kBlue)); }, 1, 64},
  };
  for (const Case& c : cases) {
    ReadPseudoTerminal pty;
    {
      NcursesTerminal terminal(pty.Tty(), pty.Tty(), "xterm-256color");
      Screen screen;
      terminal.Show(screen);
      pty.Take();
      c.draw(screen);
      terminal.Show(screen);
      const std::string sent = pty.Take();
      EXPECT_EQ(Count(sent, kBlueBackground), c.blueBackgrounds) << c.scenario;
      EXPECT_LE(sent.size(), c.mostBytes) << c.scenario;
      // Looking for a key must not make curses draw the screen again.
      EXPECT_FALSE(terminal.EventWaiting());
      EXPECT_EQ(pty.Take(), "") << c.scenario;
      terminal.Restore();
    }
  }
  ::unsetenv("LC_ALL");
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
}  // namespace bn
