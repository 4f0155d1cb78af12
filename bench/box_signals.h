#pragma once
// What is wired to the box's inputs: a source on each analog channel, the pulse input of the
// counters and the input lines of the 8255's port C. Every source is a function of the box's
// virtual time, so a reading depends only on when the box says it was taken.
#include <array>
#include <cstdint>

namespace bench {

// Virtual time counts periods of the box's 4 MHz timer clock.
using Ticks = std::int64_t;
constexpr double ticksPerSecond = 4'000'000.0;

enum class Waveform { Constant, Sine, Square, Triangle, Ramp, Noise, Da0, Da1 };

struct AnalogSource {
  Waveform wave = Waveform::Constant;
  double low = 0;        // volts; a constant's level
  double high = 0;       // volts
  double frequency = 0;  // Hz
  double duty = 0.5;     // share of a square's period spent high
};

struct PulseInput {
  double frequency = 0;     // Hz; 0 for no pulses
  double duty = 0.5;        // share of the period spent high
  double secondEdge = -1;   // seconds from each rising edge to the phase meter's second edge; below 0: the falling edge
};

struct PortCInput {
  std::uint8_t value = 0;
  double countRate = 0;  // above 0: the lines count up this many times a second, starting at value
};

constexpr int analogChannelCount = 17;

struct BoxInputs {
  std::array<AnalogSource, analogChannelCount> channels{};
  PulseInput pulse;
  PortCInput portC;
};

// The converters span 0 to 4.095 V in steps of 1 mV.
std::uint16_t adcCount(double volts);
double dacVolts(std::uint16_t value);

double sourceVolts(const AnalogSource& source, int channel, Ticks t, const std::array<std::uint16_t, 2>& dacs);
std::uint8_t portCLines(const PortCInput& input, Ticks t);

// The pulse input's rising edges lie at whole multiples of its period, counted from time 0.
double pulsePeriodTicks(const PulseInput& pulse);
double secondEdgeDelayTicks(const PulseInput& pulse);
std::int64_t risingEdgesBetween(const PulseInput& pulse, Ticks from, Ticks to);  // in [from, to)
double firstRisingEdgeFrom(const PulseInput& pulse, Ticks t);                     // at or after t
bool pulseHigh(const PulseInput& pulse, Ticks t);
bool secondSignalHigh(const PulseInput& pulse, Ticks t);  // high from a rising edge to the second edge

// Clock ticks at whole tick times in [from, to) for times that need not be whole.
std::int64_t clockTicksBetween(double from, double to);

}  // namespace bench
