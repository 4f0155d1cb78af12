#pragma once
// First-order lag, discretised exactly for an input held over each sample.
#include "blocks/real.h"

namespace blocks {

struct LagBlock {
  Real K = 0, tau = 0, T = 0, a = 0, b = 0;
  Real y = 0;

  // A time constant too close to 0 is moved to +-0.0001 rather than dividing by it.
  void init(Real gain, Real timeConstant, Real sampleTime);
  Real step(Real x);
};

}  // namespace blocks
