/*
 * Polls the keyboard controller's status and remembers the mask state, so that repeated calls
 * without a key write the interrupt mask just once.
 */
#include "iokasse/keyboard_gate.h"

#include <cstdint>

#include "ports/interrupt_controller.h"
#include "ports/ports.h"

namespace iokasse {
namespace {

constexpr std::uint16_t keyboardStatusPort = 0x64;
constexpr std::uint8_t outputBufferFull = 0x01;
constexpr std::uint8_t keyboardIrqBit = 0x02;

bool keyboardMasked = false;

void setKeyboardMask(bool masked) {
  std::uint8_t mask = ports::readPort(ports::pic::masterMask);
  // One bit is changed in the mask just read, so the other interrupt lines keep their setting.
  mask = masked ? static_cast<std::uint8_t>(mask | keyboardIrqBit) : static_cast<std::uint8_t>(mask & ~keyboardIrqBit);
  ports::writePort(ports::pic::masterMask, mask);
}

}  // namespace

bool keyGate() {
  if (ports::readPort(keyboardStatusPort) & outputBufferFull) {
    setKeyboardMask(false);
    keyboardMasked = false;
    return true;
  }
  if (!keyboardMasked) {
    setKeyboardMask(true);
    keyboardMasked = true;
  }
  return false;
}

}  // namespace iokasse
