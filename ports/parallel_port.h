#pragma once
// A PC parallel printer port (data, status, control) over a parallel line backend.
#include <cstdint>
#include <functional>
#include <memory>

#include "ports/parallel_line.h"

namespace ports {

namespace lptReg {
constexpr int data = 0, status = 1, control = 2;
}  // namespace lptReg

namespace lptStatus {
constexpr std::uint8_t error = 0x08, select = 0x10, paperEnd = 0x20, ack = 0x40, notBusy = 0x80;
constexpr std::uint8_t unused = 0x07;  // read as ones on the ports these programs know
}  // namespace lptStatus

namespace lptControl {
constexpr std::uint8_t strobe = 0x01, autoFeed = 0x02, init = 0x04, selectIn = 0x08, irqEnable = 0x10,
                       direction = 0x20;
// The card drives these pins through inverters: writing 1 pulls the pin low.
constexpr std::uint8_t invertedPins = strobe | autoFeed | selectIn;
constexpr std::uint8_t pins = strobe | autoFeed | init | selectIn;
}  // namespace lptControl

class ParallelPort {
 public:
  using IrqPulse = std::function<void()>;

  ParallelPort(std::unique_ptr<ParallelLine> line, IrqPulse irq);

  std::uint8_t read(int offset);
  void write(int offset, std::uint8_t value);
  // The line saw an ACK edge; it interrupts only while the control register allows it, and says
  // whether it did.
  bool ackEdge();

 private:
  std::unique_ptr<ParallelLine> line_;
  IrqPulse irq_;
  std::uint8_t data_ = 0;
  std::uint8_t control_ = 0;
};

}  // namespace ports
