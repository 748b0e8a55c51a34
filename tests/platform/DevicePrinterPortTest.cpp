/*
 * Checks printing to a file or a device: which target is chosen, when it is made, what reaches it,
 * and how failures and printer states are reported. OpenPrinterTarget takes the target from the
 * environment or else uses LPT1 in the given directory, and the port then passes bytes on
 * unchanged. Failures end the program, so they run in child processes. Terminal settings are
 * tested twice, with fakes that share gLine and on a real pseudo-terminal.
 */
#include <gtest/gtest.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/TestFiles.h"
#include "platform/os/DevicePrinterPort.h"
#include "platform/os/PrinterTarget.h"

namespace bn {
namespace {

namespace fs = std::filesystem;

// The process id and the test name keep runs at the same time apart. The directory is cleared
// first as well, because an id can come round again after a run that left files behind.
class DevicePrinterPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("printer-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::unsetenv(kPrinterEnvironmentVariable);
  }
  void TearDown() override {
    ::unsetenv(kPrinterEnvironmentVariable);
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(DevicePrinterPortTest, DefaultIsAFileLpt1AppendedToWithBytesUnchanged) {
  // The unnamed stream is closed at the end of this statement, so its text is in the file before
  // the port opens it.
  std::ofstream(dir / "LPT1", std::ios::binary) << "earlier printout\r\n";
  {
    const auto port = OpenPrinterTarget(dir);
    // The length carries the text past its zero byte. These 9 bytes after the 18 already there
    // make the 27 expected below.
    port->Write(std::string("\x1b@\x0f\r\n\x89\0end", 9));
    // Unbuffered: the bytes are in the file before the port is closed.
    EXPECT_EQ(testing::ReadBytes(dir / "LPT1"),
              std::string("earlier printout\r\n\x1b@\x0f\r\n\x89\0end", 27));
    EXPECT_EQ(port->Status(), PrinterStatusCode::kReady) << "a file is always ready";
    EXPECT_TRUE(port->AlwaysReady());
  }
}

TEST_F(DevicePrinterPortTest, AMissingFileIsMadeByTheFirstPrintedByteOnly) {
  {
    const auto port = OpenPrinterTarget(dir);
    EXPECT_EQ(port->Status(), PrinterStatusCode::kReady);
    // Neither an empty write nor a job without output may create the file.
    port->Write("");
    { PrinterJob job(*port); }
  }
  EXPECT_FALSE(fs::exists(dir / "LPT1")) << "nothing printed, nothing left behind";
  const auto port = OpenPrinterTarget(dir);
  port->Write("first");
  port->Write(" second");
  EXPECT_EQ(testing::ReadBytes(dir / "LPT1"), "first second");
}

TEST_F(DevicePrinterPortTest, EnvironmentVariableNamesTheTarget) {
  const fs::path target = dir / "printed.prn";
  ::setenv(kPrinterEnvironmentVariable, target.c_str(), 1);
  const auto port = OpenPrinterTarget(dir);
  port->Write("x");
  EXPECT_EQ(testing::ReadBytes(target), "x");
  // The directory passed in counts only when the variable is unset.
  EXPECT_FALSE(fs::exists(dir / "LPT1"));
}

TEST_F(DevicePrinterPortTest, ATargetThatCannotBeMadeIsReportedAtStart) {
  struct Case {
    fs::path target;
    const char* message;
    int code;
  };
  // A plain file where a directory is needed, which gives code 3; a directory that is missing
  // gives 2.
  std::ofstream(dir / "plain", std::ios::binary) << "";
  const Case cases[] = {
      {dir / "no" / "such" / "printer", "^Runtime error 2 at opening .*/no/such/printer\\.\n$", 2},
      {dir / "plain" / "printer", "^Runtime error 3 at opening .*/plain/printer\\.\n$", 3},
  };
  for (const Case& c : cases) {
    ::setenv(kPrinterEnvironmentVariable, c.target.c_str(), 1);
    // No byte is written here: although the file is made only on first output, a place where it
    // cannot be made must be noticed on opening.
    EXPECT_EXIT(OpenPrinterTarget(dir), ::testing::ExitedWithCode(c.code), c.message) << c.target;
  }
}

TEST_F(DevicePrinterPortTest, DeviceThatIsNoPrinterCountsAsReady) {
  // The null device takes the bytes but cannot answer a question about printer status, and that
  // must not hold up printing.
  DevicePrinterPort port("/dev/null", "/dev/null");
  port.Write("discarded");
  EXPECT_FALSE(port.AlwaysReady()) << "a device is asked each time";
  EXPECT_EQ(port.Status(), PrinterStatusCode::kReady);
}

TEST_F(DevicePrinterPortTest, OpeningFailureEndsTheProgramWithItsCode) {
  const fs::path missingDir = dir / "no" / "such";
  // The first argument is the path to open, the second the name shown to the user, so the message
  // says only LPT1.
  EXPECT_EXIT(DevicePrinterPort(missingDir / "LPT1", "LPT1"), ::testing::ExitedWithCode(2),
              "^Runtime error 2 at opening LPT1\\.\n$");
}

TEST_F(DevicePrinterPortTest, WriteFailureEndsTheProgramWithTheWriteCode) {
  // This device can be opened, but every write to it fails for lack of space, so the failure comes
  // from writing alone.
  EXPECT_EXIT(
      {
        DevicePrinterPort port("/dev/full", "LPT1");
        port.Write("x");
      },
      ::testing::ExitedWithCode(101), "^Runtime error 101 at writing to LPT1\\.\n$");
}

// A serial line as the fakes below show it: what reading and setting its
// mode do, and the mode it holds.
struct FakeLine {
  // An errno value that makes the reading fail; 0 lets it succeed. setError does the same for
  // setting.
  int getError = 0;
  int setError = 0;
  bool keepsOutputProcessing = false;
  termios mode{};
};
// Shared by the two fakes, because they are called with the arguments of tcgetattr and tcsetattr
// and have no other way to reach the case.
FakeLine gLine;

int FakeGet(int /*fd*/, termios* mode) {
  if (gLine.getError != 0) {
    errno = gLine.getError;
    return -1;
  }
  *mode = gLine.mode;
  return 0;
}
int FakeSet(int /*fd*/, int /*when*/, const termios* mode) {
  if (gLine.setError != 0) {
    errno = gLine.setError;
    return -1;
  }
  gLine.mode = *mode;
  // Success is still reported, so only reading the mode back can show that the line went on
  // translating.
  if (gLine.keepsOutputProcessing) gLine.mode.c_oflag |= OPOST;
  return 0;  // as tcsetattr does when only part of a change was made
}

TEST(ClearOutputProcessingTest, ALineThatKeepsTranslatingIsReported) {
  struct Case {
    const char* scenario;
    FakeLine line;
    int want;
  };
  const Case cases[] = {
      {"the mode is cleared", {}, 0},
      {"the mode cannot be read", {.getError = EIO}, EIO},
      {"the mode cannot be set", {.setError = EINVAL}, EINVAL},
      {"the call succeeds but the line still translates", {.keepsOutputProcessing = true}, EIO},
  };
  for (const Case& c : cases) {
    gLine = c.line;
    // Set after the case is copied in, so that each one starts from a line that translates,
    // whatever the last one left.
    gLine.mode.c_oflag = OPOST | ONLCR;
    EXPECT_EQ(ClearOutputProcessing(0, {FakeGet, FakeSet}), c.want) << c.scenario;
    if (c.want == 0) {
      EXPECT_EQ(gLine.mode.c_oflag & OPOST, 0u) << c.scenario;
    }
  }
}

TEST_F(DevicePrinterPortTest, APrinterOnATerminalLineGetsItsBytesUntranslated) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  // The port opens the line by name, as it would a real device; the master end plays the printer.
  const std::string line = ::ttyname(slave);
  termios mode{};
  ASSERT_EQ(::tcgetattr(slave, &mode), 0);
  // Turned on first, so that a cleared flag below is the port's doing.
  mode.c_oflag |= OPOST | ONLCR;
  ASSERT_EQ(::tcsetattr(slave, TCSANOW, &mode), 0);
  {
    DevicePrinterPort port(line, "LPT1");
    // The mode belongs to the line and not to a descriptor, so the port's change can be seen
    // through this one.
    ASSERT_EQ(::tcgetattr(slave, &mode), 0);
    EXPECT_EQ(mode.c_oflag & OPOST, 0u);
    // Split in two because C is a hex digit and would otherwise be read as part of the escape.
    port.Write(
        "\x1b"
        "C\n");
    char got[8] = {};
    // ESC, C and LF are three bytes; with translation still on, a CR would make them four.
    EXPECT_EQ(::read(master, got, sizeof got), 3) << "a line feed went out as CR LF";
  }
  ::close(slave);
  ::close(master);
}

// Several lines can report trouble at once, and the order of the checks decides: 0x30 has paper
// out together with busy and the error line, and gives paper out.
TEST(PrinterStatusFromDriverByteTest, MapsTheStatusLinesInTheCodesOrder) {
  struct Case {
    std::uint8_t driver;
    bool usb;
    PrinterStatusCode want;
  };
  // Parallel port lines: 0x80 not busy, 0x20 paper out, 0x10 selected,
  // 0x08 no error (the line is active low).
  const Case cases[] = {
      {0x98, false, PrinterStatusCode::kReady},
      {0xD8, false, PrinterStatusCode::kReady},  // acknowledge is not looked at
      {0xB8, false, PrinterStatusCode::kPaperOut},
      {0x30, false, PrinterStatusCode::kPaperOut},  // paper out before off line
      {0x88, false, PrinterStatusCode::kOffLine},
      {0x18, false, PrinterStatusCode::kBusy},
      {0x90, false, PrinterStatusCode::kIoError},
      {0x18, true, PrinterStatusCode::kReady},  // a USB printer has no busy line
      {0x08, true, PrinterStatusCode::kOffLine},
      {0x38, true, PrinterStatusCode::kPaperOut},
      {0x10, true, PrinterStatusCode::kIoError},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrinterStatusFromDriverByte(c.driver, c.usb), c.want)
        << std::hex << int(c.driver) << (c.usb ? " usb" : "");
  }
}

}  // namespace
}  // namespace bn
