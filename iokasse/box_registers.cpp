// The box's registers through the three registers of the parallel port: an address byte latched
// with STROBE, data strobed with AUTOFD and SELECTIN, and bytes read back four bits at a time
// through BUSY, ERROR, PAPER END and SELECT.
#include "iokasse/box_driver.h"
#include "ports/parallel_port.h"

namespace iokasse {
namespace {

using ports::lptControl::autoFeed, ports::lptControl::init, ports::lptControl::selectIn, ports::lptControl::strobe;

namespace group {
constexpr std::uint8_t timers = 0x20, ppi = 0x40, dac0 = 0x60, dac1 = 0x80, control = 0xA0;
}  // namespace group

void data(std::uint8_t value) { ports::writePort(boxDriver().base, value); }

void controlWithoutShadow(std::uint8_t value) { ports::writePort(boxDriver().base + 2, value); }

// Every control write keeps the port's interrupt enable as the driver last set it.
void control(std::uint8_t value) { controlWithoutShadow(value | boxDriver().irqEnable.load()); }

std::uint8_t nibble() {
  std::uint8_t s = ports::readPort(boxDriver().base + 1);
  return static_cast<std::uint8_t>((s >> 7 & 1) << 3 | (s >> 3 & 1) << 2 | (s >> 5 & 1) << 1 | (s >> 4 & 1));
}

void latch(std::uint8_t address) {
  data(address);
  control(strobe);
  control(0);
}

void writeRegister(std::uint8_t address, std::uint8_t value) {
  latch(address);
  control(autoFeed | selectIn);
  data(value);
  control(selectIn);
  control(0);
}

// The byte of an address already on the data lines: low nibble while AUTOFD and INIT are set,
// high nibble once AUTOFD is released.
std::uint8_t readByteAfterStrobe() {
  control(autoFeed | init);
  std::uint8_t low = nibble();
  control(init);
  std::uint8_t high = nibble();
  control(0);
  return static_cast<std::uint8_t>(high << 4 | low);
}

std::uint8_t readRegister(std::uint8_t address) {
  data(address);
  control(strobe);
  return readByteAfterStrobe();
}

std::uint8_t shadowed(std::uint8_t group) { return static_cast<std::uint8_t>(group + boxDriver().channel.load()); }

void writeDac(std::uint8_t group, std::uint16_t value) {
  latch(shadowed(group));
  data(static_cast<std::uint8_t>(value));
  control(autoFeed);
  control(0);
  data(static_cast<std::uint8_t>(value >> 4));
  control(selectIn);
  control(0);
}

void writeDacHigh(std::uint8_t group, std::uint16_t value) {
  latch(shadowed(group));
  data(static_cast<std::uint8_t>(value >> 4));
  control(selectIn);
  control(0);
}

}  // namespace

BoxDriver& boxDriver() {
  static BoxDriver driver;
  return driver;
}

void selectChannel(std::uint8_t channel) {
  boxDriver().channel = channel;
  latch(channel);
}

std::uint16_t readAdc(std::uint8_t channel) {
  boxDriver().channel = channel;
  data(channel);
  controlWithoutShadow(strobe);
  controlWithoutShadow(autoFeed | init);
  unsigned high = nibble();
  control(init);
  unsigned middle = nibble();
  control(autoFeed | init);
  unsigned low = nibble();
  control(0);
  return static_cast<std::uint16_t>(high << 8 | middle << 4 | low);
}

void writeDac0(std::uint16_t value) { writeDac(group::dac0, value); }
void writeDac1(std::uint16_t value) { writeDac(group::dac1, value); }
void writeDac0High(std::uint16_t value) { writeDacHigh(group::dac0, value); }
void writeDac1High(std::uint16_t value) { writeDacHigh(group::dac1, value); }

std::uint8_t readPpi(std::uint8_t reg) { return readRegister(static_cast<std::uint8_t>(group::ppi + reg)); }

void writePpi(std::uint8_t reg, std::uint8_t value) {
  // An 8255 write leaves the port's interrupt off until sampling starts again.
  boxDriver().irqEnable = 0;
  writeRegister(static_cast<std::uint8_t>(group::ppi + reg), value);
}

std::uint8_t readTimer(std::uint8_t reg) {
  std::uint8_t address = static_cast<std::uint8_t>(group::timers + reg);
  data(address);
  control(strobe);
  data(address);
  control(0);
  return readByteAfterStrobe();
}

void writeTimer(std::uint8_t reg, std::uint8_t value) {
  writeRegister(static_cast<std::uint8_t>(group::timers + reg), value);
}

void writeBoxControl(std::uint8_t value) {
  latch(shadowed(group::control));
  control(autoFeed);
  data(value);
  control(0);
  latch(shadowed(group::ppi));
}

std::uint8_t readPrescaler() {
  latch(shadowed(group::dac0));
  control(autoFeed | init);
  std::uint8_t low = nibble();
  control(init);
  std::uint8_t high = ports::readPort(boxDriver().base + 1) & 0x30;
  control(0);
  return static_cast<std::uint8_t>(high | low);
}

std::uint8_t readBoxStatus() { return readRegister(shadowed(group::dac1)); }

}  // namespace iokasse
