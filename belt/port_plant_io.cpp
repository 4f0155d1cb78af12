#include "belt/port_plant_io.h"

#include "ports/ports.h"

namespace belt {
namespace {

constexpr std::uint16_t modemControlOffset = 4;
constexpr std::uint16_t modemStatusOffset = 6;

}  // namespace

std::uint8_t PortPlantIo::readModemStatus() {
  return ports::readPort(static_cast<std::uint16_t>(base_ + modemStatusOffset));
}

void PortPlantIo::writeModemControl(std::uint8_t value) {
  ports::writePort(static_cast<std::uint16_t>(base_ + modemControlOffset), value);
}

void PortPlantIo::wait(int units) { pc::busyWait(units); }

int PortPlantIo::random(int range) { return pc::random(generator_, range); }

}  // namespace belt
