/*
 * Each step returns one sample and moves the source's own state on to the next.
 */
#include "blocks/sources.h"

#include <cmath>
#include <numbers>

#include "pc/numtext.h"

namespace blocks {

void PulseSource::init(Real pulseAmplitude, Real duration, Real T) {
  amplitude = pulseAmplitude;
  // A duration of 1 with T = 0.1 gives 10 steps.
  remaining = pc::roundHalfAway(duration / T);
}

Real PulseSource::step() {
  if (remaining <= 0) return 0;
  --remaining;
  return amplitude;
}

void RampSource::init(Real rampSlope, Real sampleTime) {
  slope = rampSlope;
  T = sampleTime;
  level = 0;
}

Real RampSource::step() {
  // Kept before the addition, so that the first output is 0.
  Real y = level;
  level = slope * T + level;
  return y;
}

void SineSource::init(Real sineAmplitude, Real halfPeriod, Real sineOffset, Real phase, Real sampleTime) {
  amplitude = sineAmplitude;
  T = sampleTime;
  offset = sineOffset;
  if (halfPeriod > 0) {
    omega = std::numbers::pi / halfPeriod;
    // The phase becomes a start time: halfPeriod 2 and phase pi/2 give t = 1.
    t = phase / omega;
  } else {
    omega = 0;
    t = 0;
  }
}

Real SineSource::step() {
  Real y = std::sin(t * omega) * amplitude - offset;
  t = t + T;
  return y;
}

}  // namespace blocks
