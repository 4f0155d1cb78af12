/*
 * Passes bytes from one writer to one reader without a lock, each side storing only its own index.
 */
#include "meter/receive_buffer.h"

namespace meter {

void putReceived(ReceiveBuffer& buffer, std::uint8_t ch) {
  std::size_t head = buffer.head.load(std::memory_order_relaxed);
  // The indices count upward without being wrapped to the capacity, so their difference is the
  // number of bytes held, and all 256 slots can be used.
  if (head - buffer.tail.load(std::memory_order_acquire) >= ReceiveBuffer::capacity) {
    buffer.overflowed.store(true);
    return;
  }
  buffer.bytes[head % ReceiveBuffer::capacity] = ch;
  // Stored after the byte, with release order, so a reader that sees the new head also sees the
  // byte.
  buffer.head.store(head + 1, std::memory_order_release);
}

std::optional<std::uint8_t> takeReceived(ReceiveBuffer& buffer) {
  std::size_t tail = buffer.tail.load(std::memory_order_relaxed);
  if (tail == buffer.head.load(std::memory_order_acquire)) return std::nullopt;
  std::uint8_t ch = buffer.bytes[tail % ReceiveBuffer::capacity];
  buffer.tail.store(tail + 1, std::memory_order_release);
  return ch;
}

// Writes both indices, so neither side may be active meanwhile.
void resetReceiveBuffer(ReceiveBuffer& buffer) {
  buffer.head.store(0);
  buffer.tail.store(0);
  buffer.overflowed.store(false);
  buffer.lineError.store(false);
}

}  // namespace meter
