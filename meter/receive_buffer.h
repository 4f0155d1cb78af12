#pragma once
// The serial layer's receive buffer: the interrupt routine puts characters in, the reader takes
// them out. One writer and one reader, so two atomic indices are enough.
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace meter {

struct ReceiveBuffer {
  static constexpr std::size_t capacity = 256;
  std::array<std::uint8_t, capacity> bytes{};
  std::atomic<std::size_t> head{0};  // next to write; only the interrupt routine moves it
  std::atomic<std::size_t> tail{0};  // next to read; only the reader moves it
  std::atomic<bool> overflowed{false};
  std::atomic<bool> lineError{false};
};

// Interrupt side: keeps the character, or notes the overflow when the buffer is full.
void putReceived(ReceiveBuffer& buffer, std::uint8_t ch);
// Reader side.
std::optional<std::uint8_t> takeReceived(ReceiveBuffer& buffer);
void resetReceiveBuffer(ReceiveBuffer& buffer);

}  // namespace meter
