#include "bench/box_ppi.h"

namespace bench {
namespace {

constexpr std::uint8_t modeSet = 0x80;
constexpr std::uint8_t portAInput = 0x10, portCHighInput = 0x08, portBInput = 0x02, portCLowInput = 0x01;

// The bits of port C that are inputs under this control word.
std::uint8_t portCInputMask(std::uint8_t control) {
  return static_cast<std::uint8_t>(((control & portCHighInput) ? 0xF0 : 0) | ((control & portCLowInput) ? 0x0F : 0));
}

}  // namespace

void writePpi(Ppi& ppi, int reg, std::uint8_t value) {
  if (reg != ppiReg::control) {
    ppi.latches[reg] = value;
    return;
  }
  if (value & modeSet) {
    // A new mode clears every output latch, as the chip does.
    ppi.control = value;
    ppi.latches.fill(0);
    return;
  }
  // Bit set/reset of one line of port C.
  std::uint8_t bit = static_cast<std::uint8_t>(1u << ((value >> 1) & 7));
  ppi.latches[ppiReg::portC] = (value & 1) ? ppi.latches[ppiReg::portC] | bit : ppi.latches[ppiReg::portC] & ~bit;
}

std::uint8_t readPpi(const Ppi& ppi, int reg, const PpiPins& pins) {
  switch (reg) {
    case ppiReg::portA: return (ppi.control & portAInput) ? pins.portA : ppi.latches[0];
    case ppiReg::portB: return (ppi.control & portBInput) ? pins.portB : ppi.latches[1];
    case ppiReg::portC: {
      std::uint8_t in = portCInputMask(ppi.control);
      return static_cast<std::uint8_t>((pins.portC & in) | (ppi.latches[2] & ~in));
    }
    default: return 0xFF;  // the control word cannot be read back
  }
}

}  // namespace bench
