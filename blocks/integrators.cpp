/*
 * Each step advances the stored state by one sample with factors worked out in init, so init must
 * come first.
 */
#include "blocks/integrators.h"

namespace blocks {

void IntegratorBlock::init(Real gain, Real sampleTime) {
  K = gain;
  T = sampleTime;
  KT = K * T;
  y = 0;
}

Real IntegratorBlock::step(Real x) {
  y = KT * x + y;
  return y;
}

void DoubleIntegratorBlock::init(Real gain, Real sampleTime) {
  K = gain;
  T = sampleTime;
  c2 = ((0.5 * K) * T) * T;
  c1 = K * T;
  v = 0;
  y = 0;
}

Real DoubleIntegratorBlock::step(Real x) {
  // Needs the old v, so it goes before the update of v: with K = T = 1 and input 1, y runs 0.5, 2.
  y = ((v * T) + y) + c2 * x;
  v = c1 * x + v;
  return y;
}

void TripleIntegratorBlock::init(Real gain, Real sampleTime) {
  constexpr Real oneSixth = 0.1666666667;  // the constant the results were tuned with, not 1.0/6
  K = gain;
  T = sampleTime;
  h2 = (0.5 * T) * T;
  c3 = (((K * oneSixth) * T) * T) * T;
  c2 = ((0.5 * K) * T) * T;
  c1 = K * T;
  a = 0;
  b = 0;
  y = 0;
}

Real TripleIntegratorBlock::step(Real x) {
  // Output first, then b, then a, as each line needs the previous sample's values.
  y = (((b * T) + y) + h2 * a) + c3 * x;
  b = ((a * T) + b) + c2 * x;
  a = c1 * x + a;
  return y;
}

}  // namespace blocks
