#pragma once
// What a parallel port sees of the wire behind it: pin levels only. The port model applies the
// PC's inversions, so a backend deals in what a meter on the connector would show.
#include <cstdint>
#include <functional>

namespace ports {

// Control pins, bit k high = pin at high level.
namespace controlPin {
constexpr std::uint8_t strobe = 0x01, autoFeed = 0x02, init = 0x04, selectIn = 0x08;
}  // namespace controlPin

// Status pins at the bit positions of the status register, bit set = pin at high level.
namespace statusPin {
constexpr std::uint8_t error = 0x08, select = 0x10, paperEnd = 0x20, ack = 0x40, busy = 0x80;
constexpr std::uint8_t all = 0xF8;
}  // namespace statusPin

// What the port and the PC's interrupt controller made of an edge of the ACK line.
enum class AckOutcome {
  Ignored,  // the port's interrupt enable is off
  Held,     // the controller holds it while the line is masked, until its routine can run
  Served,   // its routine has run
};

// The port's side of the ACK line, for the backend's own thread.
struct AckWatch {
  // An edge of ACK. It may run the interrupt routine before it returns, and the routine uses the
  // port, so call it holding no lock of the backend's own.
  std::function<AckOutcome()> edge;
  // Whether an edge that was held still waits, or its routine has not ended yet.
  std::function<bool()> held;
};

class ParallelLine {
 public:
  virtual ~ParallelLine() = default;

  // Called once, before anything else; the backend calls ack.edge on its own thread at every edge
  // of the ACK line that makes a PC port interrupt.
  virtual void startWatching(AckWatch ack) = 0;

  // A line that can tell when one of its status pins changes takes statusChanged, runs it on its
  // own thread at every change and returns true; called before startWatching. Other lines are
  // looked at only when the program reads them.
  virtual bool watchStatus(std::function<void()>) { return false; }

  virtual void writeData(std::uint8_t pins) = 0;
  virtual void writeControl(std::uint8_t pins) = 0;
  virtual std::uint8_t readStatus() = 0;
};

}  // namespace ports
