#pragma once
// What the machine tells of its equipment and memory, for the system
// information box, behind an interface so that tests never depend on the
// machine they run on.

#include <cstdint>
#include <filesystem>
#include <string>

namespace bn {

// Every value already in the meaning the box shows: counts, kilobytes and
// yes/no answers. Whatever cannot be found out stays as initialised here.
struct MachineFacts {
  unsigned machineId = 0;
  unsigned parallelPorts = 0;
  unsigned serialPorts = 0;
  unsigned floppyDrives = 0;         // the drives found; the box shows at least 1
  std::string romDate;               // the firmware's date as MM/DD/YY
  std::int16_t baseMemory = 0;       // kilobytes below 1 MB, a signed 16-bit number
  unsigned expandedMemory = 0;       // kilobytes of free expanded memory
  std::uint64_t extendedMemory = 0;  // kilobytes above 1 MB
  bool gameAdapter = false;
  bool serialPrinter = false;
  bool mathCoprocessor = false;
};

class MachineInfo {
 public:
  virtual ~MachineInfo() = default;
  // Reads everything afresh; never fails (a missing source gives the
  // initial value of its fact).
  virtual MachineFacts Read() const = 0;
};

// Linux's view of the machine, from the files the kernel publishes under
// `root` ("/" in the program; tests point it at a small tree of their own):
//   machine ID      sys/class/dmi/id/chassis_type (the firmware's machine
//                   kind), else 0
//   parallel ports  sys/class/parport/parport*, else proc/sys/dev/parport/parport*
//   serial ports    sys/class/tty/ttyS* whose "type" names a real UART (not 0)
//   floppy drives   sys/block/fd*
//   ROM date        sys/class/dmi/id/bios_date, MM/DD/YYYY written as MM/DD/YY;
//                   "00/00/00" when missing or in another form
//   base memory     the usable ("System RAM") region of sys/firmware/memmap that
//                   starts lowest below 1 MB, up to 1 MB; 640 when there is none
//   expanded memory 0: no expanded-memory manager exists on Linux
//   extended memory MemTotal of proc/meminfo less the first 1024 kilobytes
//   game adapter    a joystick: dev/input/js*
//   serial printer  never
//   coprocessor     the "fpu" flag of proc/cpuinfo
class LinuxMachineInfo final : public MachineInfo {
 public:
  explicit LinuxMachineInfo(std::filesystem::path root = "/") : root_(std::move(root)) {}
  MachineFacts Read() const override;

 private:
  std::filesystem::path root_;
};

// For tests: answers with the facts it was given.
class FakeMachineInfo final : public MachineInfo {
 public:
  explicit FakeMachineInfo(MachineFacts facts = {}) : facts(std::move(facts)) {}
  MachineFacts Read() const override { return facts; }
  MachineFacts facts;
};

}  // namespace bn
