// The Linux machine facts read from a small tree of /sys, /proc and /dev
// files made by the test, so the parsing never depends on this machine.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "common/TestFiles.h"
#include "platform/os/MachineInfo.h"

namespace bn {
namespace {

namespace fs = std::filesystem;

// Gives each test its own empty directory to stand in for the root of the file system. A test
// fills it with Put() and then calls Read(), which parses whatever is there at that moment.
class MachineInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "bellnotes-machine-XXXXXX").string();
    // mkdtemp() writes the chosen name over the X's in the string itself, so root can be set only
    // afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed removal cannot turn a passed
    // test into a failed one.
    fs::remove_all(root, ignored);
  }
  // The path must not begin with a slash: joining an absolute path to root would discard root and
  // write to the real tree. Parent directories are made on demand, so a path alone is enough to
  // create a device entry.
  void Put(const std::string& relative, const std::string& content) {
    fs::create_directories((root / relative).parent_path());
    testing::WriteBytes(root / relative, content);
  }
  // Writes one region in the kernel's layout, a directory per region with three one-line files.
  // The end address is inclusive.
  void MemoryRegion(const std::string& n, const char* start, const char* end, const char* type) {
    Put("sys/firmware/memmap/" + n + "/start", std::string(start) + "\n");
    Put("sys/firmware/memmap/" + n + "/end", std::string(end) + "\n");
    Put("sys/firmware/memmap/" + n + "/type", std::string(type) + "\n");
  }
  MachineFacts Read() const { return LinuxMachineInfo(root).Read(); }

  fs::path root;
};

TEST_F(MachineInfoTest, AnEmptyTreeTellsNothingButTheUsualBaseMemory) {
  const MachineFacts facts = Read();
  EXPECT_EQ(facts.machineId, 0u);
  EXPECT_EQ(facts.parallelPorts, 0u);
  EXPECT_EQ(facts.serialPorts, 0u);
  EXPECT_EQ(facts.floppyDrives, 0u);
  EXPECT_EQ(facts.romDate, "00/00/00");
  // Base memory is the one number with a fallback other than zero, so 640 here means that no
  // usable region was found.
  EXPECT_EQ(facts.baseMemory, 640);
  EXPECT_EQ(facts.expandedMemory, 0u);
  EXPECT_EQ(facts.extendedMemory, 0u);
  EXPECT_FALSE(facts.gameAdapter);
  EXPECT_FALSE(facts.serialPrinter);
  EXPECT_FALSE(facts.mathCoprocessor);
}

TEST_F(MachineInfoTest, AWellEquippedMachine) {
  Put("sys/class/dmi/id/chassis_type", "3\n");
  Put("sys/class/dmi/id/bios_date", "04/01/2014\n");
  Put("sys/class/parport/parport0/uevent", "");
  Put("sys/class/parport/parport1/uevent", "");
  // Every possible line is listed; only those with a UART type count.
  Put("sys/class/tty/ttyS0/type", "4\n");
  Put("sys/class/tty/ttyS1/type", "0\n");
  Put("sys/class/tty/ttyS2/type", "4\n");
  // Two digits after ttyS are a line number too. With ttyS0 and ttyS2 this makes the three serial
  // ports expected below.
  Put("sys/class/tty/ttyS10/type", "16\n");
  Put("sys/class/tty/ttyS3/uevent", "");     // no type at all
  Put("sys/class/tty/ttySAC/type", "4\n");   // not a numbered ttyS line
  Put("sys/class/tty/ttyUSB0/type", "4\n");  // not a ttyS line
  Put("sys/block/fd0/size", "2880\n");
  Put("sys/block/fd1/size", "2880\n");
  Put("sys/block/sda/size", "1000\n");
  // The end is inclusive, so the size is 0x9fbff + 1 = 654336 bytes, which is 639 KB. The third
  // region starts at 1 MB and must not count towards base memory.
  MemoryRegion("0", "0x0", "0x9fbff", "System RAM");
  MemoryRegion("1", "0x9fc00", "0x9ffff", "Reserved");
  MemoryRegion("2", "0x100000", "0x7ffdffff", "System RAM");
  // 8 TiB: more than 32 bits of kilobytes.
  Put("proc/meminfo", "MemTotal:       8589934592 kB\nMemFree:  1000 kB\n");
  Put("dev/input/js0", "");
  // The second processor lacks the flag, so the answer must not depend on the last flags line
  // read.
  Put("proc/cpuinfo",
      "processor\t: 0\nvendor_id\t: GenuineIntel\nflags\t\t: fpu vme de pse tsc\n\n"
      "processor\t: 1\nflags\t\t: vme\n");

  const MachineFacts facts = Read();
  EXPECT_EQ(facts.machineId, 3u);
  // The four-digit year is cut to two digits, the form in which an older date already stands.
  EXPECT_EQ(facts.romDate, "04/01/14");
  EXPECT_EQ(facts.parallelPorts, 2u);
  EXPECT_EQ(facts.serialPorts, 3u);
  EXPECT_EQ(facts.floppyDrives, 2u);
  EXPECT_EQ(facts.baseMemory, 639);
  EXPECT_EQ(facts.expandedMemory, 0u);
  // Extended memory is the total less the first 1024 KB. The total is 2 to the power 33, so a
  // 32-bit count of kilobytes would lose it.
  EXPECT_EQ(facts.extendedMemory, 8589934592u - 1024u);
  EXPECT_TRUE(facts.gameAdapter);
  EXPECT_FALSE(facts.serialPrinter);
  EXPECT_TRUE(facts.mathCoprocessor);
}

using Files = std::vector<std::pair<std::string, std::string>>;

// One source at a time, in the forms it may take.
struct SourceCase {
  const char* scenario;
  // Relative paths and contents, written in this order before the facts are read.
  Files files;
  // Which fact, read as text, and what it should be.
  std::string (*fact)(const MachineFacts&);
  // Text, so that numbers, dates and yes-or-no facts share one table and one comparison.
  std::string expected;
};
// GoogleTest finds this through the argument's namespace and prints the scenario in place of the
// raw bytes of the struct.
void PrintTo(const SourceCase& c, std::ostream* os) {
  *os << c.scenario;
}

// This and the next five functions each turn one fact into text, so that a table row can name the
// fact it checks by function pointer.
std::string Id(const MachineFacts& f) {
  return std::to_string(f.machineId);
}
std::string Rom(const MachineFacts& f) {
  return f.romDate;
}
std::string Parallel(const MachineFacts& f) {
  return std::to_string(f.parallelPorts);
}
std::string Base(const MachineFacts& f) {
  return std::to_string(f.baseMemory);
}
std::string Extended(const MachineFacts& f) {
  return std::to_string(f.extendedMemory);
}
std::string Fpu(const MachineFacts& f) {
  return f.mathCoprocessor ? "yes" : "no";
}

// Unlike MemoryRegion(), this adds no newline to the values, so the parser is also tried on files
// that end without one.
Files Region(const std::string& n, const char* start, const char* end, const char* type) {
  const std::string dir = "sys/firmware/memmap/" + n + "/";
  return {{dir + "start", start}, {dir + "end", end}, {dir + "type", type}};
}
// Puts several regions into the single file list that a row holds.
Files Join(std::initializer_list<Files> parts) {
  Files all;
  for (const Files& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Region 10 starts lowest, so it decides: 0x9efff + 1 is 651264 bytes, or 636 KB, where region 2
// would have given 639. A region that runs past 1 MB is cut there, giving 1024. A chassis type of
// 300 does not fit a byte and reads as 0, not as its low bits. A total of 900 kB is below the 1024
// to be subtracted and must give 0, not wrap around.
const SourceCase kSourceCases[] = {
    {"a two-digit-year ROM date stands",
     {{"sys/class/dmi/id/bios_date", "12/25/99\n"}},
     Rom,
     "12/25/99"},
    {"a ROM date in another form",
     {{"sys/class/dmi/id/bios_date", "2014-04-01\n"}},
     Rom,
     "00/00/00"},
    {"an empty ROM date", {{"sys/class/dmi/id/bios_date", "\n"}}, Rom, "00/00/00"},
    {"a chassis type beyond a byte", {{"sys/class/dmi/id/chassis_type", "300\n"}}, Id, "0"},
    {"a chassis type that is no number", {{"sys/class/dmi/id/chassis_type", "Desktop\n"}}, Id, "0"},
    {"a chassis type that is a directory", {{"sys/class/dmi/id/chassis_type/x", "3\n"}}, Id, "0"},
    {"parallel ports only under /proc",
     {{"proc/sys/dev/parport/parport0/base-addr", "888\n"},
      {"proc/sys/dev/parport/default/timeslice", "200\n"}},
     Parallel,
     "1"},
    {"the lowest usable region, whatever its number",
     Join({Region("10", "0x0", "0x9efff", "System RAM"),
           Region("2", "0x10000", "0x9fbff", "System RAM")}),
     Base, "636"},
    {"a usable region over 1 MB counts up to 1 MB", Region("0", "0x0", "0x7fffffff", "System RAM"),
     Base, "1024"},
    {"no usable region below 1 MB",
     Join({Region("0", "0x0", "0x9ffff", "Reserved"),
           Region("1", "0x100000", "0x7fffffff", "System RAM")}),
     Base, "640"},
    {"a region with an unreadable end", Region("0", "0x0", "zz", "System RAM"), Base, "640"},
    {"less than 1 MB in all", {{"proc/meminfo", "MemTotal:  900 kB\n"}}, Extended, "0"},
    {"a total in another unit", {{"proc/meminfo", "MemTotal:  9000 MB\n"}}, Extended, "0"},
    {"a flag that only starts with fpu", {{"proc/cpuinfo", "flags\t: fpux vme\n"}}, Fpu, "no"},
    {"fpu as the last flag", {{"proc/cpuinfo", "flags\t: vme fpu\n"}}, Fpu, "yes"},
    {"fpu outside the flags line", {{"proc/cpuinfo", "model name\t: fpu\n"}}, Fpu, "no"},
};

// Joins the directory fixture to the table, so each row runs as a separate test in a fresh tree
// and cannot see another row's files.
class MachineSourceTest : public MachineInfoTest,
                          public ::testing::WithParamInterface<SourceCase> {};

TEST_P(MachineSourceTest, ReadsAsTheBoxMeansIt) {
  // The files must all be in place before Read() is called in the comparison.
  for (const auto& [path, content] : GetParam().files) Put(path, content);
  EXPECT_EQ(GetParam().fact(Read()), GetParam().expected);
}

// No name generator is given, so the tests are numbered by position in the table, and a row
// inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Sources, MachineSourceTest, ::testing::ValuesIn(kSourceCases));

}  // namespace
}  // namespace bn
