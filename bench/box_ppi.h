#pragma once
// The box's 8255 in mode 0: three 8-bit ports whose direction the control word sets. An output
// port reads back what was written to it; an input port reads the pins.
#include <array>
#include <cstdint>

namespace bench {

namespace ppiReg {
constexpr int portA = 0, portB = 1, portC = 2, control = 3;
}  // namespace ppiReg

struct Ppi {
  std::uint8_t control = 0x9B;  // after reset every port is an input
  std::array<std::uint8_t, 3> latches{};
};

struct PpiPins {
  std::uint8_t portA = 0, portB = 0, portC = 0;
};

void writePpi(Ppi& ppi, int reg, std::uint8_t value);
std::uint8_t readPpi(const Ppi& ppi, int reg, const PpiPins& pins);

}  // namespace bench
