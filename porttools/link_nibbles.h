#pragma once
// What pinwise and comwave make of the parallel link cable: the five status inputs read as one
// value, and a byte sent as two nibbles with data bit 4 as the clock.
#include <cstdint>

namespace porttools {

constexpr std::uint8_t clockBit = 0x10;  // data bit 4, seen as BUSY on the other side

// The five inputs from a status byte: ERROR, SELECT, PAPER END, ACK and the BUSY pin's own level.
constexpr std::uint8_t inputValueOf(std::uint8_t status) {
  return static_cast<std::uint8_t>((status ^ 0x80) >> 3);
}

// The two data-register values that carry a byte: the low nibble with the clock high, then the
// high nibble with the clock low.
struct NibblePair {
  std::uint8_t lowPhase;
  std::uint8_t highPhase;
};

constexpr NibblePair nibblesOf(std::uint8_t byte) {
  return {static_cast<std::uint8_t>((byte & 0x0F) | clockBit), static_cast<std::uint8_t>(byte >> 4)};
}

// The receiver's side: the status read during each phase. BUSY reads inverted, so status bit 7 is 0
// while the sender's clock is high.
constexpr bool lowNibbleOnLines(std::uint8_t status) { return (status & 0x80) == 0; }
constexpr std::uint8_t lowNibbleFrom(std::uint8_t status) { return (status >> 3) & 0x0F; }
constexpr std::uint8_t highNibbleFrom(std::uint8_t status) {
  return static_cast<std::uint8_t>((status << 1) & 0xF0);
}

// The walking bits: the cable test walks data bits 0..4, the signal test data bits 0..7 and then
// the four control bits.
constexpr std::uint16_t nextCableBit(std::uint16_t bit) { return bit == 16 ? 1 : static_cast<std::uint16_t>(bit * 2); }
constexpr std::uint16_t nextSignalBit(std::uint16_t bit) { return bit == 2048 ? 1 : static_cast<std::uint16_t>(bit * 2); }

// The control register for the signal test: STROBE, AUTO FD and SELECT IN are inverted by the port,
// so they are inverted here too and every pin follows its bit as INIT does.
constexpr std::uint8_t signalControlValue(std::uint16_t bit) {
  return static_cast<std::uint8_t>((bit >> 8) ^ 0x0B);
}

}  // namespace porttools
