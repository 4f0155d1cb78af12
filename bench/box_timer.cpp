/*
 * Handles the register side of a timer chip: a control word sets a counter's access and mode,
 * written bytes load its count, and reads split a supplied value into bytes. Writes and reads each
 * keep their own low/high turn, and a control word other than a latch resets both.
 */
#include "bench/box_timer.h"

namespace bench {

int writeTimerControl(TimerChip& chip, std::uint8_t word) {
  int index = word >> 6;
  if (index == 3) return -1;
  TimerCounter& counter = chip.counters[index];
  std::uint8_t access = (word >> 4) & 3;
  // A latch command leaves the mode, the access and the byte turns as they are.
  if (access == timerAccess::latch) return index;
  counter.access = access;
  counter.mode = (word >> 1) & 7;
  if (counter.mode > 5) counter.mode -= 4;  // modes 6 and 7 are 2 and 3 again
  counter.writeHighNext = access == timerAccess::highOnly;
  counter.readHighNext = access == timerAccess::highOnly;
  return index;
}

bool writeTimerCount(TimerCounter& counter, std::uint8_t byte) {
  switch (counter.access) {
    case timerAccess::lowOnly:
      counter.count = byte;
      break;
    case timerAccess::highOnly:
      counter.count = static_cast<std::uint16_t>(byte << 8);
      break;
    default:
      if (!counter.writeHighNext) {
        // The low byte waits here so that count never mixes old and new halves: 0x34 then 0x12
        // loads 0x1234 at once.
        counter.pendingLow = byte;
        counter.writeHighNext = true;
        return false;
      }
      counter.count = static_cast<std::uint16_t>(byte << 8 | counter.pendingLow);
      counter.writeHighNext = false;
      break;
  }
  counter.heldPulses = 0;
  return true;
}

std::uint8_t readTimerByte(TimerCounter& counter, std::uint16_t value) {
  bool high = counter.access == timerAccess::highOnly ||
              (counter.access == timerAccess::lowThenHigh && counter.readHighNext);
  if (counter.access == timerAccess::lowThenHigh) counter.readHighNext = !counter.readHighNext;
  return static_cast<std::uint8_t>(high ? value >> 8 : value & 0xFF);
}

std::int64_t countLength(const TimerCounter& counter) { return counter.count == 0 ? 65536 : counter.count; }

std::uint16_t counterValue(const TimerCounter& counter, std::int64_t pulses) {
  std::int64_t length = countLength(counter);
  // With a length of 5, pulses 0, 4 and 5 give 5, 1 and 5. A length of 65536 reads as 0 at the
  // start of a pass.
  if (counter.mode == 2 || counter.mode == 3) return static_cast<std::uint16_t>(length - pulses % length);
  return static_cast<std::uint16_t>((counter.count - pulses) & 0xFFFF);
}

}  // namespace bench
