#pragma once
// What the box's counters and prescaler say, as counts, frequencies, times and humidity. The
// register sequences that produce these readings are in timer_measurements.h.
#include <cstdint>

namespace iokasse {

// Counter 2 of timer A counts down from 0xFFFF behind the divide-by-64 prescaler, whose remainder
// makes every single input pulse count.
struct PulseCounter {
  std::uint8_t low = 0;
  std::uint8_t high = 0;
  std::uint8_t prescaler = 0;  // 0..63
};

std::int32_t pulsesCounted(const PulseCounter& counter);
// The counter holds 64 * 65536 pulses; past that it reads low again. A reading may be a little
// behind the one before, as the counter can move on between its two bytes, but one that falls
// back by more than half the range has gone round.
bool wentRound(std::int32_t before, std::int32_t after);
double frequencyOverGate(const PulseCounter& counter, int gateMs);

// Counter 1 of timer B counts the completed cycles of counter 0 (reference a), counter 0 the part
// of the cycle still running.
std::int32_t intervalTicks(std::uint16_t completedCounter, std::uint16_t partCounter, std::uint16_t reference);
double ticksToSeconds(std::int32_t ticks);

// The gate time keys of the frequency counter, on a gate in ms.
enum class GateKey { Up, Down, PgUp, PgDn };
constexpr int shortestGateMs = 10;
constexpr int longestGateMs = 10000;
int steppedGate(int gateMs, GateKey key);

// The humidity sensor gives 8000 Hz when dry and 6000 Hz at 100 %; the result is kept in 1..100.
int humidityPercent(double frequency);

}  // namespace iokasse
