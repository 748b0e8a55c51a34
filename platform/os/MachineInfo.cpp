#include "platform/os/MachineInfo.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace bn {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kOneMegabyte = 0x100000;
constexpr std::uint64_t kKilobyte = 1024;
constexpr std::int16_t kUsualBaseMemory = 640;
constexpr const char* kUnknownRomDate = "00/00/00";
// Kernel attribute files are a line or two; more is not what we look for.
constexpr std::streamsize kAttributeLimit = 4096;

// The first line of a small kernel attribute file without surrounding
// blanks; empty when the file is missing or unreadable.
std::string ReadAttribute(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text(static_cast<std::size_t>(kAttributeLimit), '\0');
  in.read(text.data(), kAttributeLimit);
  text.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
  text = text.substr(0, text.find('\n'));
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && blank(static_cast<unsigned char>(text.back()))) text.pop_back();
  const auto first = std::find_if_not(text.begin(), text.end(), blank);
  return std::string(first, text.end());
}

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, int base = 10) {
  if (base == 16 && (text.starts_with("0x") || text.starts_with("0X"))) text.remove_prefix(2);
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Whether `name` is `prefix` followed by at least one digit and nothing else
// ("ttyS0", "fd1"), as the kernel numbers devices of one kind.
bool IsNumbered(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
  name.remove_prefix(prefix.size());
  return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The entries of `dir` numbered after `prefix`; none when it cannot be read.
std::vector<fs::path> Numbered(const fs::path& dir, std::string_view prefix) {
  std::vector<fs::path> found;
  std::error_code error;
  fs::directory_iterator it(dir, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    if (IsNumbered(it->path().filename().string(), prefix)) found.push_back(it->path());
  }
  return found;
}

unsigned CountNumbered(const fs::path& dir, std::string_view prefix) {
  return static_cast<unsigned>(Numbered(dir, prefix).size());
}

unsigned MachineId(const fs::path& root) {
  const auto kind = ParseNumber<unsigned>(ReadAttribute(root / "sys/class/dmi/id/chassis_type"));
  return kind && *kind <= 0xFF ? *kind : 0;
}

unsigned ParallelPorts(const fs::path& root) {
  const unsigned found = CountNumbered(root / "sys/class/parport", "parport");
  return found != 0 ? found : CountNumbered(root / "proc/sys/dev/parport", "parport");
}

// The kernel lists every possible ttyS line; only those where it found a
// UART have a type other than 0 (unknown).
unsigned SerialPorts(const fs::path& root) {
  unsigned count = 0;
  for (const fs::path& port : Numbered(root / "sys/class/tty", "ttyS")) {
    const auto type = ParseNumber<unsigned>(ReadAttribute(port / "type"));
    if (type && *type != 0) ++count;
  }
  return count;
}

// The firmware keeps MM/DD/YYYY (older ones MM/DD/YY); the box has room for
// the short form only, as the ROM itself once held it.
std::string RomDate(const fs::path& root) {
  const std::string date = ReadAttribute(root / "sys/class/dmi/id/bios_date");
  const auto shaped = [&date](std::size_t length) {
    if (date.size() != length) return false;
    for (std::size_t i = 0; i < length; ++i) {
      const bool slash = i == 2 || i == 5;
      if (slash ? date[i] != '/' : std::isdigit(static_cast<unsigned char>(date[i])) == 0) {
        return false;
      }
    }
    return true;
  };
  if (shaped(8)) return date;
  if (shaped(10)) return date.substr(0, 6) + date.substr(8, 2);
  return kUnknownRomDate;
}

// Conventional memory as the firmware's memory map tells it: the usable
// region that starts lowest, cut at 1 MB.
std::int16_t BaseMemory(const fs::path& root) {
  std::optional<std::uint64_t> lowestStart;
  std::uint64_t kilobytes = 0;
  for (const fs::path& region : Numbered(root / "sys/firmware/memmap", "")) {
    if (ReadAttribute(region / "type") != "System RAM") continue;
    const auto start = ParseNumber<std::uint64_t>(ReadAttribute(region / "start"), 16);
    const auto end = ParseNumber<std::uint64_t>(ReadAttribute(region / "end"), 16);
    if (!start || !end || *end < *start || *start >= kOneMegabyte) continue;
    if (lowestStart && *lowestStart <= *start) continue;
    lowestStart = start;
    kilobytes = (std::min(*end, kOneMegabyte - 1) - *start + 1) / kKilobyte;
  }
  return lowestStart ? static_cast<std::int16_t>(kilobytes) : kUsualBaseMemory;
}

std::uint64_t ExtendedMemory(const fs::path& root) {
  std::ifstream in(root / "proc/meminfo");
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("MemTotal:")) continue;
    std::istringstream fields(line.substr(9));
    std::string number, unit;
    fields >> number >> unit;
    const auto total = ParseNumber<std::uint64_t>(number);
    if (!total || unit != "kB") return 0;
    return *total > kKilobyte ? *total - kKilobyte : 0;
  }
  return 0;
}

// Every processor carries the same flags; the first list tells.
bool MathCoprocessor(const fs::path& root) {
  std::ifstream in(root / "proc/cpuinfo");
  for (std::string line; std::getline(in, line);) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream key(line.substr(0, colon));
    std::string name;
    key >> name;
    if (name != "flags") continue;
    std::istringstream flags(line.substr(colon + 1));
    for (std::string flag; flags >> flag;) {
      if (flag == "fpu") return true;
    }
    return false;
  }
  return false;
}

}  // namespace

MachineFacts LinuxMachineInfo::Read() const {
  MachineFacts facts;
  facts.machineId = MachineId(root_);
  facts.parallelPorts = ParallelPorts(root_);
  facts.serialPorts = SerialPorts(root_);
  facts.floppyDrives = CountNumbered(root_ / "sys/block", "fd");
  facts.romDate = RomDate(root_);
  facts.baseMemory = BaseMemory(root_);
  facts.expandedMemory = 0;
  facts.extendedMemory = ExtendedMemory(root_);
  facts.gameAdapter = CountNumbered(root_ / "dev/input", "js") != 0;
  facts.serialPrinter = false;
  facts.mathCoprocessor = MathCoprocessor(root_);
  return facts;
}

}  // namespace bn
