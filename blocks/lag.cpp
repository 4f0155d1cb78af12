#include "blocks/lag.h"

#include <cmath>

namespace blocks {

void LagBlock::init(Real gain, Real timeConstant, Real sampleTime) {
  constexpr Real smallest = 0.0001;
  K = gain;
  tau = timeConstant;
  T = sampleTime;
  // Only a clearly negative time constant keeps its sign.
  if (std::fabs(tau) < smallest) tau = tau > -0.000000001 ? smallest : -smallest;
  a = std::exp(-(T / tau));
  b = (1 - a) * K;
  y = 0;
}

Real LagBlock::step(Real x) {
  y = a * y + b * x;
  return y;
}

}  // namespace blocks
