#pragma once
// Signal sources for the reference: stepped without an input.
#include <cstdint>

#include "blocks/real.h"

namespace blocks {

struct ConstantSource {
  Real value = 0;

  void init(Real v) { value = v; }
  Real step() const { return value; }
};

// The amplitude for round(duration/T) steps, then 0.
struct PulseSource {
  Real amplitude = 0;
  std::int64_t remaining = 0;

  void init(Real pulseAmplitude, Real duration, Real T);
  Real step();
};

// 0, slope*T, 2*slope*T, ...
struct RampSource {
  Real slope = 0, T = 0;
  Real level = 0;

  void init(Real rampSlope, Real sampleTime);
  Real step();
};

// sin(t*omega)*amplitude - offset; the period is 2*halfPeriod, the phase in radians.
// A half period <= 0 gives the constant -offset.
struct SineSource {
  Real amplitude = 0, T = 0, offset = 0;
  Real t = 0;
  Real omega = 0;

  void init(Real sineAmplitude, Real halfPeriod, Real sineOffset, Real phase, Real sampleTime);
  Real step();
};

}  // namespace blocks
