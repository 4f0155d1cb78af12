#pragma once
// Characters a device thread has read, waiting for the UART to take them one at a time.
#include <deque>
#include <mutex>
#include <optional>

#include "ports/serial_line.h"

namespace ports {

class ReceivedQueue {
 public:
  void push(ReceivedByte byte);
  std::optional<ReceivedByte> take(bool receiverFull);
  // Empty again, with nothing lost.
  void clear();

 private:
  // What a 16450 behind a busy kernel buffer would have dropped by now.
  static constexpr std::size_t capacity = 4096;
  std::mutex mutex_;
  std::deque<ReceivedByte> bytes_;
  bool lost_ = false;
};

}  // namespace ports
