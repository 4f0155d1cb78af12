#pragma once
// Where the PC's serial and parallel ports answer and which interrupt line each one drives: the one
// home of these numbers, for the port space and for the programs that address the cards.
#include <cstdint>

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

}  // namespace ports
