#pragma once
// One 8253/8254 timer chip as its registers show it. What each counter has counted depends on how
// the box wires its clock and gate, so the box supplies the pulse count and the chip turns it into
// the value read back.
#include <array>
#include <cstdint>

namespace bench {

namespace timerAccess {
constexpr std::uint8_t latch = 0, lowOnly = 1, highOnly = 2, lowThenHigh = 3;
}  // namespace timerAccess

struct TimerCounter {
  std::uint8_t mode = 0;
  std::uint8_t access = timerAccess::lowThenHigh;
  std::uint16_t count = 0;        // the initial count last written
  std::uint8_t pendingLow = 0;
  bool writeHighNext = false;
  bool readHighNext = false;
  std::int64_t heldPulses = 0;    // pulses counted since the count was loaded, while not counting live
};

struct TimerChip {
  std::array<TimerCounter, 3> counters;
};

// Control word: counter in bits 7-6 (3, the 8254's read-back, is not used by the box's programs),
// access in bits 5-4, mode in bits 3-1. Returns the counter addressed, or -1.
int writeTimerControl(TimerChip& chip, std::uint8_t word);
// Returns true once a whole count has been written, when the counter starts again from it.
bool writeTimerCount(TimerCounter& counter, std::uint8_t byte);
// The byte that a read of the counter gives, low then high in the two-byte access mode.
std::uint8_t readTimerByte(TimerCounter& counter, std::uint16_t value);

// A count of 0 stands for 65536, as on the chip.
std::int64_t countLength(const TimerCounter& counter);
// The value after the counter has seen this many clock pulses since its count was loaded: the
// rate generator (mode 2) starts over at every pass, the other modes count down and wrap.
std::uint16_t counterValue(const TimerCounter& counter, std::int64_t pulses);

}  // namespace bench
