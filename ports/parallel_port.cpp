/*
 * Register model of a parallel port: data and control are kept here as last written and passed on
 * to the line as pin levels, while status is fetched from the line at each read.
 */
#include "ports/parallel_port.h"

namespace ports {

ParallelPort::ParallelPort(std::unique_ptr<ParallelLine> line, IrqPulse irq)
    : line_(std::move(line)), irq_(std::move(irq)) {
  line_->writeData(data_);
  line_->writeControl(control_ ^ lptControl::invertedPins);
}

std::uint8_t ParallelPort::read(int offset) {
  switch (offset) {
    case lptReg::data:
      return data_;
    case lptReg::status:
      // BUSY comes in through an inverter; the other inputs read as their pins.
      return static_cast<std::uint8_t>(((line_->readStatus() & statusPin::all) ^ lptStatus::notBusy) |
                                       lptStatus::unused);
    case lptReg::control:
      // The top two bits read as ones: after writing 0x0C, 0xCC comes back.
      return static_cast<std::uint8_t>(0xC0 | control_);
    default:
      return 0xFF;
  }
}

void ParallelPort::write(int offset, std::uint8_t value) {
  switch (offset) {
    case lptReg::data:
      data_ = value;
      line_->writeData(value);
      break;
    case lptReg::control: {
      // A change outside the pin bits is stored without touching the line.
      std::uint8_t changedPins = (control_ ^ value) & lptControl::pins;
      control_ = value & 0x3F;
      if (changedPins) line_->writeControl((control_ ^ lptControl::invertedPins) & lptControl::pins);
      break;
    }
    default:
      break;
  }
}

bool ParallelPort::ackEdge() {
  // With the enable bit clear the edge is dropped, not remembered for later.
  if (!(control_ & lptControl::irqEnable)) return false;
  irq_();
  return true;
}

}  // namespace ports
