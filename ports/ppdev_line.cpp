/*
 * Opens a ppdev device, claims it in compatibility mode and wraps the descriptor in a line that
 * works in pin levels. Writes and status reads go through two bit tables that convert between pin
 * levels and register bits. ACK interrupts take another path: a reader watches the descriptor and
 * passes each one to the callback given to startWatching.
 */
#include "ports/ppdev_line.h"

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>

#include "ports/fd_reader.h"
#include "ports/parallel_port.h"

namespace ports {
namespace {

struct PinBit {
  std::uint8_t pin;
  std::uint8_t bit;
  bool inverted;  // through an inverter on the card: bit set = pin low
};

constexpr std::array<PinBit, 4> controlBits{{{controlPin::strobe, lptControl::strobe, true},
                                             {controlPin::autoFeed, lptControl::autoFeed, true},
                                             {controlPin::init, lptControl::init, false},
                                             {controlPin::selectIn, lptControl::selectIn, true}}};

constexpr std::array<PinBit, 5> statusBits{{{statusPin::error, lptStatus::error, false},
                                            {statusPin::select, lptStatus::select, false},
                                            {statusPin::paperEnd, lptStatus::paperEnd, false},
                                            {statusPin::ack, lptStatus::ack, false},
                                            {statusPin::busy, lptStatus::notBusy, true}}};

class PpdevLine final : public ParallelLine {
 public:
  explicit PpdevLine(int fd) : fd_(fd) {}

  ~PpdevLine() override {
    // The reader's callback uses fd_ and ack_, so it is stopped before the port is released and
    // closed.
    reader_.stop();
    ioctl(fd_, PPRELEASE);
    close(fd_);
  }

  void startWatching(AckWatch ack) override {
    ack_ = std::move(ack);
    reader_.start(
        fd_,
        [this](std::span<const unsigned char>) {
          int count = 0;
          ioctl(fd_, PPCLRIRQ, &count);
          // Interrupts can pile up between wake-ups: a count of 3 gives three edges. A count of 0,
          // also left by a failed call, still gives one.
          for (int i = 0; i < std::max(count, 1); ++i) ack_.edge();
        },
        false);
  }

  void writeData(std::uint8_t pins) override { ioctl(fd_, PPWDATA, &pins); }

  void writeControl(std::uint8_t pins) override {
    unsigned char reg = ppdevControlOf(pins);
    ioctl(fd_, PPWCONTROL, &reg);
  }

  std::uint8_t readStatus() override {
    // If the call fails, 0 converts to BUSY high and the other pins low.
    unsigned char reg = 0;
    ioctl(fd_, PPRSTATUS, &reg);
    return statusPinsOf(reg);
  }

 private:
  int fd_;
  AckWatch ack_;
  FdReader reader_;
};

}  // namespace

// All pins low (0) gives 0x0B: the three inverted bits set, init clear. Bits without a table
// entry, such as irqEnable, stay 0.
std::uint8_t ppdevControlOf(std::uint8_t controlPins) {
  std::uint8_t reg = 0;
  for (const PinBit& b : controlBits)
    if (((controlPins & b.pin) != 0) != b.inverted) reg |= b.bit;
  return reg;
}

std::uint8_t statusPinsOf(std::uint8_t ppdevStatus) {
  std::uint8_t pins = 0;
  for (const PinBit& b : statusBits)
    if (((ppdevStatus & b.bit) != 0) != b.inverted) pins |= b.pin;
  return pins;
}

OpenResult<ParallelLine> openPpdevLine(const std::string& path) {
  using Result = OpenResult<ParallelLine>;
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return Result::failure(errnoText("cannot open " + path));
  int mode = IEEE1284_MODE_COMPAT;
  if (ioctl(fd, PPCLAIM) != 0 || ioctl(fd, PPSETMODE, &mode) != 0) {
    // The message is built first because close() may change errno.
    Result failure = Result::failure(errnoText("cannot claim " + path));
    close(fd);
    return failure;
  }
  return {std::make_unique<PpdevLine>(fd), {}};
}

}  // namespace ports
