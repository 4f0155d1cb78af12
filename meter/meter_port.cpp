/*
 * Drives the meter's UART by polling alone. Each poll stores the line and modem status in
 * MeterPort and keeps at most one received character there, which receiveByte later hands out.
 * Sending polls too, so a request that arrives during a frame is still caught. setUpUart has to
 * run first, since it finds the base address that the register accesses use.
 */
#include "meter/meter_port.h"

#include "pc/keyboard.h"
#include "pc/text.h"
#include "ports/port_addresses.h"
#include "ports/ports.h"
#include "ports/uart.h"

namespace meter {
namespace {

constexpr std::uint16_t defaultBase = ports::serialBase(1);
// Both bits are needed: the holding register empties while the shift register is still sending the
// previous character.
constexpr std::uint8_t transmitterIdle = ports::lsr::holdingEmpty | ports::lsr::transmitterEmpty;

std::uint8_t readRegister(const MeterPort& port, int offset) {
  return ports::readPort(static_cast<std::uint16_t>(port.base + offset));
}

void writeRegister(const MeterPort& port, int offset, std::uint8_t value) {
  ports::writePort(static_cast<std::uint16_t>(port.base + offset), value);
}

void showSendMark(const char* text) {
  pc::gotoXY(1, 24);
  pc::write(text);
}

}  // namespace

void setUpUart(MeterPort& port, int portNumber) {
  port = MeterPort{};
  port.base = ports::biosComBase(portNumber);
  if (port.base == 0) port.base = defaultBase;
  using namespace ports::uartReg;
  // With DLAB set, offsets 0 and 1 reach the divisor latch, so it must be off before interrupts
  // are disabled and on only while the divisor is written.
  writeRegister(port, lineControl, readRegister(port, lineControl) & ~ports::lcr::dlab);
  writeRegister(port, interruptEnable, 0);
  writeRegister(port, lineControl, readRegister(port, lineControl) | ports::lcr::dlab);
  writeRegister(port, interruptEnable, meterDivisor >> 8);
  writeRegister(port, data, meterDivisor & 0xFF);
  writeRegister(port, lineControl, readRegister(port, lineControl) & ~ports::lcr::dlab);
  writeRegister(port, lineControl, meterLineControl);
  // These reads discard stale line errors, modem changes, a leftover byte and a pending interrupt
  // cause.
  readRegister(port, lineStatus);
  readRegister(port, modemStatus);
  readRegister(port, data);
  readRegister(port, interruptId);
}

void notePoll(MeterPort& port, std::uint8_t lineStatus, std::uint8_t modemStatus,
              std::optional<std::uint8_t> received) {
  // Stored before the test below, because dsrOn looks at lastModemStatus.
  port.lastLineStatus = lineStatus;
  port.lastModemStatus = modemStatus;
  // Without a reading PC on the line (DSR off) nothing it seems to send is taken.
  if (received && dsrOn(port) && !port.charWaiting) {
    port.waitingChar = *received;
    port.charWaiting = true;
    port.errorNote = (lineStatus & ports::lsr::errors) != 0;
  }
  port.transmitterEmpty = (lineStatus & transmitterIdle) == transmitterIdle;
}

bool dsrOn(const MeterPort& port) { return (port.lastModemStatus & ports::msr::dsr) != 0; }

// Line status is read before the data, so that its error bits still belong to the byte taken.
void pollPort(MeterPort& port) {
  std::uint8_t lineStatus = readRegister(port, ports::uartReg::lineStatus);
  std::uint8_t modemStatus = readRegister(port, ports::uartReg::modemStatus);
  std::optional<std::uint8_t> received;
  if (lineStatus & ports::lsr::dataReady) received = readRegister(port, ports::uartReg::data);
  notePoll(port, lineStatus, modemStatus, received);
}

// A character already held is returned even if a key is waiting; the key itself is only looked at.
std::uint8_t receiveByte(MeterPort& port) {
  while (!port.charWaiting) {
    if (pc::keyPressed()) return 0;
    pollPort(port);
  }
  port.charWaiting = false;
  return port.waitingChar;
}

// Polls at least once, so sendFrame tests a fresh DSR before each character.
void waitForTransmitter(MeterPort& port) {
  do {
    pollPort(port);
  } while (!port.transmitterEmpty && !pc::keyPressed());
}

void sendFrame(MeterPort& port, const MeterFrame& frame) {
  pollPort(port);
  if (!frame.empty() && dsrOn(port) && !pc::keyPressed()) showSendMark("SEND");
  for (char ch : frame) {
    waitForTransmitter(port);
    if (!dsrOn(port) || pc::keyPressed()) break;
    writeRegister(port, ports::uartReg::data, static_cast<std::uint8_t>(ch));
  }
  // Returns without waiting for the last character to leave; the next frame's first wait covers
  // that.
  showSendMark("    ");
}

}  // namespace meter
