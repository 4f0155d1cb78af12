#include "meter/serial_port.h"

#include <atomic>
#include <thread>

#include "meter/device_string.h"
#include "meter/receive_buffer.h"
#include "pc/clock.h"
#include "pc/program.h"
#include "ports/interrupt_controller.h"
#include "ports/port_addresses.h"
#include "ports/ports.h"
#include "ports/uart.h"

namespace meter {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint16_t defaultBase = ports::serialBase(1);
constexpr std::uint8_t interruptCause = 0x06;  // identification bits 1-2
// Parity is not checked on this line, so only overrun, framing and break count as errors.
constexpr std::uint8_t lineErrors = ports::lsr::overrun | ports::lsr::framingError | ports::lsr::breakInterrupt;
// The longest a character at the slowest speed in use needs to leave the UART, with room to spare.
constexpr auto drainTime = std::chrono::milliseconds(50);

struct OpenPort {
  bool open = false;
  std::uint16_t base = 0;
  int irq = 0;
  ports::InterruptHandler previousHandler = nullptr;
  bool wasMasked = true;
};

OpenPort openPort;
ReceiveBuffer receiveBuffer;
std::atomic<std::uint16_t> handlerBase{0};  // the interrupt routine's view of the open port

void receiveWaiting(std::uint16_t base) {
  for (int guard = 0; guard < 16; ++guard) {
    std::uint8_t status = ports::readPort(base + ports::uartReg::lineStatus);
    if (!(status & ports::lsr::dataReady)) return;
    if (status & lineErrors) receiveBuffer.lineError.store(true);
    putReceived(receiveBuffer, ports::readPort(base + ports::uartReg::data));
  }
}

void serialInterrupt() {
  std::uint16_t base = handlerBase.load();
  if (base != 0) {
    for (int guard = 0; guard < 16; ++guard) {
      std::uint8_t id = ports::readPort(base + ports::uartReg::interruptId);
      if (id & ports::iir::nonePending) break;
      switch (id & interruptCause) {
        case ports::iir::receivedData:
        case ports::iir::lineStatus: receiveWaiting(base); break;
        case ports::iir::modemStatus: ports::readPort(base + ports::uartReg::modemStatus); break;
        default: break;  // transmitter empty: reading the identification acknowledged it
      }
    }
  }
  ports::writePort(ports::pic::masterCommand, ports::pic::nonSpecificEoi);
}

void programLine(std::uint16_t base, const DeviceSettings& s) {
  ports::writePort(base + ports::uartReg::lineControl, ports::lcr::dlab);
  ports::writePort(base + ports::uartReg::data, static_cast<std::uint8_t>(s.divisor & 0xFF));
  ports::writePort(base + ports::uartReg::interruptEnable, static_cast<std::uint8_t>(s.divisor >> 8));
  ports::writePort(base + ports::uartReg::lineControl, s.lineControl);
}

// What came while the port was closed is old; what the line itself holds goes first, and the
// register reads take any character that arrives meanwhile.
void dropWaitingCharacters(std::uint16_t base) {
  ports::discardReceived(base);
  for (int guard = 0; guard < 16; ++guard) {
    ports::readPort(base + ports::uartReg::data);
    if (!(ports::readPort(base + ports::uartReg::lineStatus) & ports::lsr::dataReady)) return;
  }
}

// Polls until every one of bits is set in the open port's line status, or the drain time is over.
void waitForLineStatus(std::uint8_t bits) {
  Clock::time_point deadline = Clock::now() + drainTime;
  while ((ports::readPort(openPort.base + ports::uartReg::lineStatus) & bits) != bits && Clock::now() < deadline)
    std::this_thread::yield();
}

void restorePortAtExit() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  pc::atProgramExit([] { closeSerialPort(); });
}

}  // namespace

SerialError openSerialPort(std::string_view deviceString) {
  std::optional<DeviceSettings> settings = parseDeviceString(deviceString);
  if (!settings) return SerialError::CannotOpen;
  closeSerialPort();
  std::uint16_t base = ports::biosComBase(settings->port);
  if (base == 0) base = defaultBase;

  ports::disableInterrupts();
  programLine(base, *settings);
  // An address with no UART behind it reads back 0xFF, not the line control just written.
  if (ports::readPort(base + ports::uartReg::lineControl) != settings->lineControl) {
    ports::enableInterrupts();
    return SerialError::CannotOpen;
  }
  dropWaitingCharacters(base);
  resetReceiveBuffer(receiveBuffer);
  int irq = ports::serialIrq(settings->port);
  openPort = {true, base, irq, ports::getInterruptVector(ports::vectorOfIrq(irq)), false};
  handlerBase.store(base);
  ports::setInterruptVector(ports::vectorOfIrq(irq), serialInterrupt);
  std::uint8_t modemControl = ports::mcr::dtr | ports::mcr::out2 | (settings->raiseRts ? ports::mcr::rts : 0);
  ports::writePort(base + ports::uartReg::modemControl, modemControl);
  ports::writePort(base + ports::uartReg::interruptEnable,
                   ports::ier::receivedData | ports::ier::transmitterEmpty | ports::ier::modemStatus);
  std::uint8_t mask = ports::readPort(ports::pic::masterMask);
  openPort.wasMasked = (mask >> irq) & 1;
  ports::writePort(ports::pic::masterMask, static_cast<std::uint8_t>(mask & ~(1 << irq)));
  ports::enableInterrupts();
  restorePortAtExit();
  return SerialError::None;
}

void sendSerialByte(std::uint8_t ch) {
  if (!openPort.open) return;
  waitForLineStatus(ports::lsr::holdingEmpty);
  ports::writePort(openPort.base + ports::uartReg::data, ch);
}

SerialError receiveSerialByte(std::uint8_t& ch, Clock::time_point deadline) {
  for (;;) {
    if (receiveBuffer.lineError.load()) return SerialError::LineError;
    if (receiveBuffer.overflowed.load()) return SerialError::BufferOverflow;
    if (std::optional<std::uint8_t> received = takeReceived(receiveBuffer)) {
      ch = *received;
      return SerialError::None;
    }
    if (Clock::now() >= deadline) return SerialError::TimedOut;
    pc::delay(1);
  }
}

void closeSerialPort() {
  if (!openPort.open) return;
  waitForLineStatus(ports::lsr::holdingEmpty | ports::lsr::transmitterEmpty);
  ports::disableInterrupts();
  ports::writePort(openPort.base + ports::uartReg::modemControl, 0);
  ports::writePort(openPort.base + ports::uartReg::interruptEnable, 0);
  std::uint8_t mask = ports::readPort(ports::pic::masterMask);
  if (openPort.wasMasked)
    ports::writePort(ports::pic::masterMask, static_cast<std::uint8_t>(mask | (1 << openPort.irq)));
  ports::setInterruptVector(ports::vectorOfIrq(openPort.irq), openPort.previousHandler);
  handlerBase.store(0);
  openPort.open = false;
  ports::enableInterrupts();
}

}  // namespace meter
