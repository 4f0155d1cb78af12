/*
 * Turns raw counter values into figures by arithmetic alone, without touching the box. The
 * counters run down, so a count is the distance fallen from 65535 or from the reference. Gate
 * times and humidity are clamped to fixed limits.
 */
#include "iokasse/counter_readings.h"

#include <algorithm>

#include "pc/numtext.h"

namespace iokasse {

std::int32_t pulsesCounted(const PulseCounter& counter) {
  std::int32_t left = 256 * counter.high + counter.low;
  // High 0xFF, low 0xFE and prescaler 5 give 64 * 1 + 5 = 69 pulses.
  return 64 * (65535 - left) + counter.prescaler;
}

bool wentRound(std::int32_t before, std::int32_t after) {
  constexpr std::int32_t halfRange = 64 * 65536 / 2;
  return after < before - halfRange;
}

double frequencyOverGate(const PulseCounter& counter, int gateMs) {
  return pulsesCounted(counter) * 1000.0 / gateMs;
}

std::int32_t intervalTicks(std::uint16_t completedCounter, std::uint16_t partCounter, std::uint16_t reference) {
  // With reference 1000, counters at 65533 and 300 give 2 * 1000 + 700 = 2700 ticks.
  return (65535 - completedCounter) * std::int32_t{reference} + (reference - partCounter);
}

double ticksToSeconds(std::int32_t ticks) { return ticks / 4'000'000.0; }

int steppedGate(int gateMs, GateKey key) {
  // The division first drops to a whole step: 25 goes Up to 30, but Down to 10.
  int stepped = gateMs;
  switch (key) {
    case GateKey::Up: stepped = gateMs / 10 * 10 + 10; break;
    case GateKey::Down: stepped = gateMs / 10 * 10 - 10; break;
    case GateKey::PgUp: stepped = gateMs / 100 * 100 + 100; break;
    case GateKey::PgDn: stepped = gateMs / 100 * 100 - 100; break;
  }
  return std::clamp(stepped, shortestGateMs, longestGateMs);
}

int humidityPercent(double frequency) {
  auto hertz = static_cast<std::int32_t>(pc::roundHalfAway(frequency));
  // 7000 Hz gives 50; 8000 Hz gives 0, which is raised to 1.
  return std::clamp((8000 - hertz) / 20, 1, 100);
}

}  // namespace iokasse
