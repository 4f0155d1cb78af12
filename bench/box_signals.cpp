/*
 * Works out what the box's inputs carry at a given tick. Nothing here keeps state: time becomes a
 * number of cycles, whose fraction gives the phase and whose whole part numbers the edges, so
 * moments can be asked for in any order. The pulse's edge and level functions use the same slack
 * and so agree about a time that falls on an edge.
 */
#include "bench/box_signals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bench {
namespace {

// Edge times come out of products and quotients of reals; a time a hair past a whole number is
// taken as that number, so that an exact period counts the same at every place.
constexpr double cycleSlack = 1e-6;
constexpr double tickSlack = 1e-4;

double cyclesAt(double frequency, double t) { return t * frequency / ticksPerSecond; }

double wrapped(double x) { return x - std::floor(x); }

std::uint64_t mixed(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

// Clamps while the value is still a long, so a negative voltage becomes 0 instead of wrapping: -2
// V gives 0, 1.2346 V gives 1235, 5 V gives 4095.
std::uint16_t adcCount(double volts) {
  return static_cast<std::uint16_t>(std::clamp(std::lround(volts * 1000.0), 0l, 4095l));
}

double dacVolts(std::uint16_t value) { return (value & 0x0FFF) / 1000.0; }

double sourceVolts(const AnalogSource& s, int channel, Ticks t, const std::array<std::uint16_t, 2>& dacs) {
  double phase = wrapped(cyclesAt(s.frequency, static_cast<double>(t)));
  double span = s.high - s.low;
  switch (s.wave) {
    case Waveform::Constant: return s.low;
    case Waveform::Sine: return s.low + span * (1 + std::sin(2 * std::numbers::pi * phase)) / 2;
    case Waveform::Square: return phase < s.duty ? s.high : s.low;
    case Waveform::Triangle: return s.low + span * (phase < 0.5 ? 2 * phase : 2 - 2 * phase);
    case Waveform::Ramp: return s.low + span * phase;
    case Waveform::Noise: {
      // Channels stay below 32, so each tick and channel pair has its own input to the mixer. The
      // shift below leaves 53 bits, which a double holds exactly, and dividing by 2^53 keeps the
      // share below 1.
      std::uint64_t r = mixed(static_cast<std::uint64_t>(t) * 32 + static_cast<std::uint64_t>(channel));
      return s.low + span * static_cast<double>(r >> 11) / 9007199254740992.0;
    }
    case Waveform::Da0: return dacVolts(dacs[0]);
    case Waveform::Da1: return dacVolts(dacs[1]);
  }
  return 0;
}

std::uint8_t portCLines(const PortCInput& input, Ticks t) {
  if (input.countRate <= 0) return input.value;
  auto steps = static_cast<std::int64_t>(std::floor(cyclesAt(input.countRate, static_cast<double>(t))));
  // The cast keeps the low eight bits, so the count goes from 255 back to 0.
  return static_cast<std::uint8_t>(input.value + steps);
}

// Needs a frequency above 0.
double pulsePeriodTicks(const PulseInput& pulse) { return ticksPerSecond / pulse.frequency; }

double secondEdgeDelayTicks(const PulseInput& pulse) {
  double delay = pulse.secondEdge >= 0 ? pulse.secondEdge * ticksPerSecond : pulse.duty * pulsePeriodTicks(pulse);
  return delay;
}

std::int64_t risingEdgesBetween(const PulseInput& pulse, Ticks from, Ticks to) {
  if (pulse.frequency <= 0 || to <= from) return 0;
  // Counts the edges before t, leaving out one at t itself. At 1 MHz a period is 4 ticks, so from
  // 0 to 8 gives 2 - 0 = 2 edges, at 0 and 4.
  auto edgesBefore = [&](Ticks t) {
    return static_cast<std::int64_t>(std::ceil(cyclesAt(pulse.frequency, static_cast<double>(t)) - cycleSlack));
  };
  return edgesBefore(to) - edgesBefore(from);
}

double firstRisingEdgeFrom(const PulseInput& pulse, Ticks t) {
  double n = std::ceil(cyclesAt(pulse.frequency, static_cast<double>(t)) - cycleSlack);
  return n * pulsePeriodTicks(pulse);
}

bool pulseHigh(const PulseInput& pulse, Ticks t) {
  if (pulse.frequency <= 0) return false;
  return wrapped(cyclesAt(pulse.frequency, static_cast<double>(t)) + cycleSlack) < pulse.duty;
}

bool secondSignalHigh(const PulseInput& pulse, Ticks t) {
  if (pulse.frequency <= 0) return false;
  double intoPeriod = wrapped(cyclesAt(pulse.frequency, static_cast<double>(t)) + cycleSlack) * pulsePeriodTicks(pulse);
  return intoPeriod < secondEdgeDelayTicks(pulse);
}

std::int64_t clockTicksBetween(double from, double to) {
  if (to <= from) return 0;
  // From 1.5 to 4.0 this is 4 - 2 = 2, for ticks 2 and 3.
  return static_cast<std::int64_t>(std::ceil(to - tickSlack) - std::ceil(from - tickSlack));
}

}  // namespace bench
