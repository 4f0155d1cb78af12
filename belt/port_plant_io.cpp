/*
 * Turns the plant's calls into single reads and writes of two UART registers, addressed from the
 * base, and passes waits and random draws on to the PC layer.
 */
#include "belt/port_plant_io.h"

#include "ports/ports.h"
#include "ports/uart.h"

namespace belt {

std::uint8_t PortPlantIo::readModemStatus() {
  return ports::readPort(static_cast<std::uint16_t>(base_ + ports::uartReg::modemStatus));
}

void PortPlantIo::writeModemControl(std::uint8_t value) {
  ports::writePort(static_cast<std::uint16_t>(base_ + ports::uartReg::modemControl), value);
}

void PortPlantIo::wait(int units) { pc::busyWait(units); }

int PortPlantIo::random(int range) { return pc::random(generator_, range); }

}  // namespace belt
