/*
 * Puts the controller on COM1's modem-status interrupt and takes it off again. An interrupt reads
 * the port, passes the status to answerPackage with the one shared Controller, and writes the arm
 * command if there is one. The vector must already point at modemStatusInterrupt when
 * installDriver runs, because its last call lets interrupts in.
 */
#include "belt/controller.h"

#include "ports/interrupt_controller.h"
#include "ports/ports.h"

namespace belt {
namespace {

constexpr std::uint8_t irq4Bit = 1u << ports::serialIrq(1);

// The other ports' modem control registers; their OUT2 off keeps them off the interrupt lines.
constexpr std::uint16_t otherModemControls[] = {
    ports::serialBase(2) + ports::uartReg::modemControl,
    ports::serialBase(3) + ports::uartReg::modemControl,
    ports::serialBase(4) + ports::uartReg::modemControl,
};
constexpr std::uint8_t modemStatusInterruptOnly = ports::ier::modemStatus;

namespace pic = ports::pic;

void maskIrq4() { ports::writePort(pic::masterMask, static_cast<std::uint8_t>(ports::readPort(pic::masterMask) | irq4Bit)); }
void unmaskIrq4() { ports::writePort(pic::masterMask, static_cast<std::uint8_t>(ports::readPort(pic::masterMask) & ~irq4Bit)); }

}  // namespace

Controller& controller() {
  static Controller c;
  return c;
}

void modemStatusInterrupt() {
  // Reading the status also acknowledges the interrupt at the port.
  std::uint8_t status = ports::readPort(com1::modemStatus);
  // With no command the register is left alone, so the arm keeps its last position.
  if (std::optional<std::uint8_t> command = answerPackage(controller(), status))
    ports::writePort(com1::modemControl, *command);
  // Without this the interrupt controller would hold back further IRQ4 requests.
  ports::writePort(pic::masterCommand, pic::nonSpecificEoi);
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
  ports::writePort(pic::masterCommand, pic::nonSpecificEoi);
  // Reset while interrupts are still off, so the first package counted is not wiped.
  controller().smallCount.store(0);
  controller().largeCount.store(0);
  ports::enableInterrupts();
}

// Silences the port before interrupts return, so the caller can then put the old vector back.
void removeDriver() {
  ports::disableInterrupts();
  maskIrq4();
  ports::writePort(com1::interruptEnable, 0);
  ports::writePort(com1::modemControl, 0);
  ports::writePort(pic::masterCommand, pic::nonSpecificEoi);
  ports::enableInterrupts();
}

}  // namespace belt
