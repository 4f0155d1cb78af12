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

class ParallelLine {
 public:
  virtual ~ParallelLine() = default;

  // Called once, before anything else; ackEdge runs on the backend's own thread at every edge of
  // the ACK line that makes a PC port interrupt. It may run the interrupt routine before it
  // returns, and the routine uses the port, so call it holding no lock of the backend's own.
  virtual void startWatching(std::function<void()> ackEdge) = 0;

  // A line that can tell when one of its status pins changes takes statusChanged, runs it on its
  // own thread at every change and returns true; called before startWatching. Other lines are
  // looked at only when the program reads them.
  virtual bool watchStatus(std::function<void()>) { return false; }

  virtual void writeData(std::uint8_t pins) = 0;
  virtual void writeControl(std::uint8_t pins) = 0;
  virtual std::uint8_t readStatus() = 0;
};

}  // namespace ports
