#include "ports/uart.h"

#include <algorithm>

namespace ports {
namespace {

std::uint8_t errorBits(const LineErrors& e) {
  return static_cast<std::uint8_t>((e.overrun ? lsr::overrun : 0) | (e.parity ? lsr::parityError : 0) |
                                   (e.framing ? lsr::framingError : 0) |
                                   (e.breakReceived ? lsr::breakInterrupt : 0));
}

int dataBitsOf(std::uint8_t lineControl) { return 5 + (lineControl & lcr::wordLength); }

}  // namespace

SerialFormat formatOf(std::uint8_t lineControl, std::uint16_t divisor) {
  SerialFormat f;
  // A divisor of 0 counts as 65536, which also avoids a division by zero. The initial 12 gives
  // 115200 / 12 = 9600 baud.
  f.baud = uartClock / (divisor ? divisor : 65536);
  f.dataBits = dataBitsOf(lineControl);
  f.stopBits = (lineControl & lcr::twoStopBits) ? 2 : 1;
  bool even = lineControl & lcr::evenParity;
  // Stick parity fixes the parity bit and the even bit then picks its value: 0x28 gives Mark, 0x38
  // gives Space. Without parityEnable both other bits are ignored.
  if (!(lineControl & lcr::parityEnable))
    f.parity = Parity::None;
  else if (lineControl & lcr::stickParity)
    f.parity = even ? Parity::Space : Parity::Mark;
  else
    f.parity = even ? Parity::Even : Parity::Odd;
  return f;
}

Uart::Uart(std::unique_ptr<SerialLine> line, IrqOutput irq) : line_(std::move(line)), irq_(std::move(irq)) {
  applyFormat();
  line_->setOutputs({});
  ModemInputs in = line_->inputs();
  // The starting levels are stored without delta bits, so a line that is already on does not count
  // as a change.
  modemLevels_ = static_cast<std::uint8_t>((in.cts ? msr::cts : 0) | (in.dsr ? msr::dsr : 0) |
                                           (in.ri ? msr::ri : 0) | (in.dcd ? msr::dcd : 0));
}

std::uint8_t Uart::read(int offset) {
  bool dlab = lineControl_ & lcr::dlab;
  switch (offset) {
    case uartReg::data: {
      if (dlab) return static_cast<std::uint8_t>(divisor_ & 0xFF);
      service();
      std::uint8_t value = receiveBuffer_;
      dataReady_ = false;
      forgetSeen();
      service();
      return value;
    }
    case uartReg::interruptEnable:
      return dlab ? static_cast<std::uint8_t>(divisor_ >> 8) : interruptEnable_;
    case uartReg::interruptId: {
      noteLook();
      service();
      std::uint8_t id = pendingInterrupt();
      if (id == iir::receivedData || id == iir::lineStatus) noteSeen();
      // Reading the identification is what acknowledges a transmitter-empty interrupt.
      if (id == iir::transmitterEmpty) transmitterEmptyPending_ = false;
      updateIrq();
      return id;
    }
    case uartReg::lineControl:
      return lineControl_;
    case uartReg::modemControl:
      return modemControl_;
    case uartReg::lineStatus: {
      noteLook();
      service();
      std::uint8_t status = lineStatus();
      noteSeen();
      lineErrors_ = 0;
      updateIrq();
      return status;
    }
    case uartReg::modemStatus: {
      takeInputs();
      std::uint8_t status = modemLevels_ | modemDeltas_;
      modemDeltas_ = 0;
      // A change that came meanwhile now asks for its own interrupt.
      takeInputs();
      updateIrq();
      return status;
    }
    default:
      return scratch_;
  }
}

void Uart::write(int offset, std::uint8_t value) {
  bool dlab = lineControl_ & lcr::dlab;
  switch (offset) {
    case uartReg::data:
      if (dlab) {
        // Each half of the divisor takes effect at once. Going from 12 to 384 (300 baud), low byte
        // first, passes through 128, which is 900 baud.
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0xFF00) | value);
        applyFormat();
      } else {
        writeData(value);
      }
      break;
    case uartReg::interruptEnable:
      if (dlab) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0x00FF) | (value << 8));
        applyFormat();
      } else {
        // What counts is the enable bit going from 0 to 1; writing the same value again raises
        // nothing.
        bool newlyTransmit = (value & ier::transmitterEmpty) && !(interruptEnable_ & ier::transmitterEmpty);
        interruptEnable_ = value & 0x0F;
        // The 8250 interrupts at once when this is enabled with the holding register empty.
        if (newlyTransmit && (lineStatus() & lsr::holdingEmpty)) transmitterEmptyPending_ = true;
        updateIrq();
      }
      break;
    case uartReg::lineControl: {
      std::uint8_t changed = lineControl_ ^ value;
      lineControl_ = value;
      // Bits 0 to 5 make up the format. Break and DLAB are left out, so switching DLAB to reach
      // the divisor does not set the line's format again.
      if (changed & 0x3F) applyFormat();
      if (changed & lcr::setBreak) line_->setBreak(value & lcr::setBreak);
      break;
    }
    case uartReg::modemControl:
      modemControl_ = value & 0x1F;
      // In loopback the real outputs go off, and the service() below feeds the register's own bits
      // back as modem inputs.
      line_->setOutputs(modemControl_ & mcr::loop ? ModemOutputs{}
                                                  : ModemOutputs{bool(value & mcr::dtr), bool(value & mcr::rts)});
      service();
      break;
    case uartReg::scratch:
      scratch_ = value;
      break;
    default:
      break;
  }
}

void Uart::service() {
  takeReceived();
  takeInputs();
  // holdingBusy_ marks a character waiting behind the one being shifted out. Clearing it here
  // makes the interrupt fall due once for that character.
  if (holdingBusy_ && Clock::now() >= holdingFreeAt_) {
    holdingBusy_ = false;
    transmitterEmptyPending_ = true;
  }
  updateIrq();
}

void Uart::discardReceived() {
  line_->discardReceived();
  dataReady_ = false;
  forgetSeen();
  lineErrors_ = 0;
  updateIrq();
}

void Uart::writeData(std::uint8_t value) {
  value &= static_cast<std::uint8_t>((1u << dataBitsOf(lineControl_)) - 1);
  if (modemControl_ & mcr::loop) {
    if (dataReady_) lineErrors_ |= lsr::overrun;
    receiveBuffer_ = value;
    dataReady_ = true;
    forgetSeen();
    transmitterEmptyPending_ = true;
    updateIrq();
    return;
  }
  Clock::time_point now = Clock::now();
  // The holding register passes its character on as soon as the shift register is free.
  holdingFreeAt_ = std::max(now, shiftDoneAt_);
  shiftDoneAt_ = line_->send(value);
  holdingBusy_ = holdingFreeAt_ > now;
  transmitterEmptyPending_ = !holdingBusy_;
  updateIrq();
}

void Uart::takeReceived() {
  if (modemControl_ & mcr::loop) return;
  while (auto byte = line_->receive(dataReady_ && !readTooLate())) {
    if (dataReady_) lineErrors_ |= lsr::overrun;
    receiveBuffer_ = byte->value & static_cast<std::uint8_t>((1u << dataBitsOf(lineControl_)) - 1);
    dataReady_ = true;
    forgetSeen();
    lineErrors_ |= errorBits(byte->errors);
  }
}

void Uart::forgetSeen() {
  seenAt_.reset();
  lateLooks_ = 0;
}

void Uart::noteSeen() {
  if (dataReady_ && !seenAt_) seenAt_ = Clock::now();
}

void Uart::noteLook() {
  if (dataReady_ && seenAt_ && Clock::now() - *seenAt_ >= characterTime(formatOf(lineControl_, divisor_)))
    ++lateLooks_;
}

// The program saw the character, and a character time or more later it looked at the status twice
// and still had not read it. One late look may be the host's doing (it did not run the program
// between two of its instructions), so it takes a second: a program the host runs late loses nothing.
bool Uart::readTooLate() const { return line_->pacesCharacters() && lateLooks_ >= 2; }

void Uart::takeInputs() {
  bool loopback = modemControl_ & mcr::loop;
  // With the modem-status interrupt on, the lines are taken one change at a time and a change
  // stays until the status is read: the handler of its interrupt sees the lines as that change
  // left them, even when a short pulse is over by then.
  bool oneChangeAtATime = (interruptEnable_ & ier::modemStatus) && !loopback;
  if (oneChangeAtATime && modemDeltas_) return;
  std::uint8_t levels;
  std::uint8_t changed = 0;
  if (loopback) {
    // Looped back inside the chip: RTS to CTS, DTR to DSR, OUT1 to RI, OUT2 to DCD.
    levels = static_cast<std::uint8_t>(((modemControl_ & mcr::rts) ? msr::cts : 0) |
                                       ((modemControl_ & mcr::dtr) ? msr::dsr : 0) |
                                       ((modemControl_ & mcr::out1) ? msr::ri : 0) |
                                       ((modemControl_ & mcr::out2) ? msr::dcd : 0));
  } else {
    ModemInputs in = oneChangeAtATime ? line_->nextInputs() : line_->inputs();
    levels = static_cast<std::uint8_t>((in.cts ? msr::cts : 0) | (in.dsr ? msr::dsr : 0) | (in.ri ? msr::ri : 0) |
                                       (in.dcd ? msr::dcd : 0));
    changed = static_cast<std::uint8_t>((in.ctsChanged ? msr::deltaCts : 0) | (in.dsrChanged ? msr::deltaDsr : 0) |
                                        (in.dcdChanged ? msr::deltaDcd : 0) |
                                        (in.riTrailingEdge ? msr::trailingEdgeRi : 0));
  }
  // Changes come from two sources. The line's flags catch a pulse that began and ended between two
  // looks, when the levels compare equal; the comparison covers loopback, which has no flags. RI
  // counts only when it goes from on to off.
  std::uint8_t flipped = modemLevels_ ^ levels;
  if (flipped & msr::cts) changed |= msr::deltaCts;
  if (flipped & msr::dsr) changed |= msr::deltaDsr;
  if (flipped & msr::dcd) changed |= msr::deltaDcd;
  if ((modemLevels_ & msr::ri) && !(levels & msr::ri)) changed |= msr::trailingEdgeRi;
  modemLevels_ = levels;
  modemDeltas_ |= changed;
}

std::uint8_t Uart::lineStatus() const {
  // The transmit bits come from the clock, not from holdingBusy_, so they are right even before
  // service() has noticed that the time is up.
  Clock::time_point now = Clock::now();
  return static_cast<std::uint8_t>((dataReady_ ? lsr::dataReady : 0) | lineErrors_ |
                                   (now >= holdingFreeAt_ ? lsr::holdingEmpty : 0) |
                                   (now >= shiftDoneAt_ ? lsr::transmitterEmpty : 0));
}

// The order of the tests is the priority. Modem status is coded as 0 and nothing pending as 1, so
// the result must be compared with nonePending, not tested for zero.
std::uint8_t Uart::pendingInterrupt() const {
  if ((interruptEnable_ & ier::lineStatus) && lineErrors_) return iir::lineStatus;
  if ((interruptEnable_ & ier::receivedData) && dataReady_) return iir::receivedData;
  if ((interruptEnable_ & ier::transmitterEmpty) && transmitterEmptyPending_) return iir::transmitterEmpty;
  if ((interruptEnable_ & ier::modemStatus) && modemDeltas_) return iir::modemStatus;
  return iir::nonePending;
}

void Uart::updateIrq() {
  // OUT2 gates the output alone: the identification register still reports an interrupt while the
  // level is held low.
  bool level = (modemControl_ & mcr::out2) && pendingInterrupt() != iir::nonePending;
  if (level == irqLevel_) return;
  irqLevel_ = level;
  irq_(level);
}

void Uart::applyFormat() { line_->setFormat(formatOf(lineControl_, divisor_)); }

}  // namespace ports
