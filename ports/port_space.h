#pragma once
// The bus glue: which device answers at which address, and how ports are set up from the
// LABKIT_COMn / LABKIT_LPTn settings. ports.h is what programs use; this is for the few that
// put a line of their own behind a port (tests, a bench device in the same process).
#include <cstdint>
#include <memory>

#include "ports/parallel_line.h"
#include "ports/serial_line.h"

namespace ports {

constexpr int serialPortCount = 4;
constexpr int parallelPortCount = 4;  // LPT1..3 as the BIOS lists them, and 0x27C

constexpr std::uint16_t serialBase(int n) {
  constexpr std::uint16_t bases[serialPortCount] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
  return bases[n - 1];
}
constexpr int serialIrq(int n) { return n % 2 == 1 ? 4 : 3; }

constexpr std::uint16_t parallelBase(int n) {
  constexpr std::uint16_t bases[parallelPortCount] = {0x378, 0x278, 0x3BC, 0x27C};
  return bases[n - 1];
}
constexpr int parallelIrq(int n) { return n % 2 == 1 ? 7 : 5; }

// Replaces whatever the settings put behind COMn or LPTn.
void attachSerialLine(int n, std::unique_ptr<SerialLine> line);
void attachParallelLine(int n, std::unique_ptr<ParallelLine> line);

// Puts every vector taken back, stops the interrupt thread and closes every line, leaving ttys
// as they were found. Registered as a program exit cleanup when the port space is first used;
// the next use of a port starts afresh from the settings.
void shutdownPorts();

}  // namespace ports
