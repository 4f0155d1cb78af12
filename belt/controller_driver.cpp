#include "belt/controller.h"

#include "ports/ports.h"

namespace belt {
namespace {

namespace pic {
constexpr std::uint16_t command = 0x20;
constexpr std::uint16_t mask = 0x21;
constexpr std::uint8_t endOfInterrupt = 0x20;
constexpr std::uint8_t irq4 = 0x10;
}  // namespace pic

// The other ports' modem control registers; their OUT2 off keeps them off the interrupt lines.
constexpr std::uint16_t otherModemControls[] = {
    ports::serialBase(2) + ports::uartReg::modemControl,
    ports::serialBase(3) + ports::uartReg::modemControl,
    ports::serialBase(4) + ports::uartReg::modemControl,
};
constexpr std::uint8_t modemStatusInterruptOnly = ports::ier::modemStatus;

void maskIrq4() { ports::writePort(pic::mask, static_cast<std::uint8_t>(ports::readPort(pic::mask) | pic::irq4)); }
void unmaskIrq4() { ports::writePort(pic::mask, static_cast<std::uint8_t>(ports::readPort(pic::mask) & ~pic::irq4)); }

}  // namespace

Controller& controller() {
  static Controller c;
  return c;
}

void modemStatusInterrupt() {
  // Reading the status also acknowledges the interrupt at the port.
  std::uint8_t status = ports::readPort(com1::modemStatus);
  if (std::optional<std::uint8_t> command = answerPackage(controller(), status))
    ports::writePort(com1::modemControl, *command);
  ports::writePort(pic::command, pic::endOfInterrupt);
}

void installDriver() {
  ports::disableInterrupts();
  maskIrq4();
  ports::writePort(com1::interruptEnable, modemStatusInterruptOnly);
  ports::writePort(com1::modemControl, arm::driverOnly);
  for (std::uint16_t port : otherModemControls) ports::writePort(port, 0);
  // Clears a modem-status change that is still pending.
  ports::readPort(com1::modemStatus);
  unmaskIrq4();
  ports::writePort(pic::command, pic::endOfInterrupt);
  controller().smallCount.store(0);
  controller().largeCount.store(0);
  ports::enableInterrupts();
}

void removeDriver() {
  ports::disableInterrupts();
  maskIrq4();
  ports::writePort(com1::interruptEnable, 0);
  ports::writePort(com1::modemControl, 0);
  ports::writePort(pic::command, pic::endOfInterrupt);
  ports::enableInterrupts();
}

}  // namespace belt
