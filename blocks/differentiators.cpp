/*
 * Each init folds gain and sample time into one factor c, so T must not be 0; each step scales a
 * difference of inputs by it.
 */
#include "blocks/differentiators.h"

namespace blocks {

void DifferentiatorBlock::init(Real gain, Real sampleTime) {
  K = gain;
  T = sampleTime;
  c = K / T;
  x1 = 0;
}

Real DifferentiatorBlock::step(Real x) {
  Real y = (x - x1) * c;
  x1 = x;
  return y;
}

void SecondDifferentiatorBlock::init(Real gain, Real sampleTime) {
  K = gain;
  T = sampleTime;
  c = K / (T * T);
  x1 = 0;
  x2 = 0;
}

Real SecondDifferentiatorBlock::step(Real x) {
  // Inputs 1, 4, 9 give 9 - 8 + 1 = 2 times c.
  Real y = ((x - 2 * x1) + x2) * c;
  x2 = x1;
  x1 = x;
  return y;
}

void ThirdDifferentiatorBlock::init(Real gain, Real sampleTime) {
  K = gain;
  T = sampleTime;
  c = K / ((T * T) * T);
  x1 = 0;
  x2 = 0;
  x3 = 0;
}

Real ThirdDifferentiatorBlock::step(Real x) {
  Real y = (((x - 3 * x1) + 3 * x2) - x3) * c;
  // Shifted from the oldest, or a value would be overwritten before it moves on.
  x3 = x2;
  x2 = x1;
  x1 = x;
  return y;
}

}  // namespace blocks
