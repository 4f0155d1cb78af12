#pragma once
// An 8250/16450 UART over a serial line backend. It raises one interrupt output, through
// updateIrq(), gated by OUT2 as the PC's serial card wires it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ports/serial_line.h"

namespace ports {

namespace uartReg {
constexpr int data = 0, interruptEnable = 1, interruptId = 2, lineControl = 3, modemControl = 4,
              lineStatus = 5, modemStatus = 6, scratch = 7;
}  // namespace uartReg

namespace lcr {
constexpr std::uint8_t wordLength = 0x03, twoStopBits = 0x04, parityEnable = 0x08, evenParity = 0x10,
                       stickParity = 0x20, setBreak = 0x40, dlab = 0x80;
}  // namespace lcr

namespace ier {
constexpr std::uint8_t receivedData = 0x01, transmitterEmpty = 0x02, lineStatus = 0x04, modemStatus = 0x08;
}  // namespace ier

namespace iir {
constexpr std::uint8_t nonePending = 0x01, modemStatus = 0x00, transmitterEmpty = 0x02, receivedData = 0x04,
                       lineStatus = 0x06;
}  // namespace iir

namespace mcr {
constexpr std::uint8_t dtr = 0x01, rts = 0x02, out1 = 0x04, out2 = 0x08, loop = 0x10;
}  // namespace mcr

namespace lsr {
constexpr std::uint8_t dataReady = 0x01, overrun = 0x02, parityError = 0x04, framingError = 0x08,
                       breakInterrupt = 0x10, holdingEmpty = 0x20, transmitterEmpty = 0x40;
constexpr std::uint8_t errors = overrun | parityError | framingError | breakInterrupt;
}  // namespace lsr

namespace msr {
constexpr std::uint8_t deltaCts = 0x01, deltaDsr = 0x02, trailingEdgeRi = 0x04, deltaDcd = 0x08, cts = 0x10,
                       dsr = 0x20, ri = 0x40, dcd = 0x80;
constexpr std::uint8_t deltas = 0x0F;
}  // namespace msr

constexpr int uartClock = 115200;  // 1.8432 MHz / 16

SerialFormat formatOf(std::uint8_t lineControl, std::uint16_t divisor);

class Uart {
 public:
  using IrqOutput = std::function<void(bool level)>;

  Uart(std::unique_ptr<SerialLine> line, IrqOutput irq);

  std::uint8_t read(int offset);
  void write(int offset, std::uint8_t value);
  // Takes what the line has brought since the last look; the backend's notify ends up here.
  void service();
  // Throws away the received character and whatever the line still holds, with their errors.
  void discardReceived();

 private:
  void takeReceived();
  void forgetSeen();
  void noteLook();
  void noteSeen();
  bool readTooLate() const;
  void takeInputs();
  void updateIrq();
  std::uint8_t pendingInterrupt() const;
  std::uint8_t lineStatus() const;
  void writeData(std::uint8_t value);
  void applyFormat();

  std::unique_ptr<SerialLine> line_;
  IrqOutput irq_;
  std::uint8_t interruptEnable_ = 0;
  std::uint8_t lineControl_ = 0x03;
  std::uint8_t modemControl_ = 0;
  std::uint8_t scratch_ = 0;
  std::uint16_t divisor_ = 12;
  std::uint8_t receiveBuffer_ = 0;
  bool dataReady_ = false;
  // When the program first saw the character it holds (line status or interrupt identification),
  // and how often it has looked at those again a character time or more after that.
  std::optional<Clock::time_point> seenAt_;
  int lateLooks_ = 0;
  std::uint8_t lineErrors_ = 0;  // cleared by reading line status
  std::uint8_t modemDeltas_ = 0;
  std::uint8_t modemLevels_ = 0;
  bool transmitterEmptyPending_ = false;
  bool holdingBusy_ = false;
  Clock::time_point holdingFreeAt_{};
  Clock::time_point shiftDoneAt_{};
  bool irqLevel_ = false;
};

}  // namespace ports
