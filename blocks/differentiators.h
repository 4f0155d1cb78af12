#pragma once
// Backward differences of order 1 to 3; the first step after init differences against 0.
#include "blocks/real.h"

namespace blocks {

struct DifferentiatorBlock {
  Real K = 0, T = 0, c = 0;
  Real x1 = 0;

  void init(Real gain, Real sampleTime);
  Real step(Real x);
};

struct SecondDifferentiatorBlock {
  Real K = 0, T = 0, c = 0;
  Real x1 = 0, x2 = 0;

  void init(Real gain, Real sampleTime);
  Real step(Real x);
};

struct ThirdDifferentiatorBlock {
  Real K = 0, T = 0, c = 0;
  Real x1 = 0, x2 = 0, x3 = 0;

  void init(Real gain, Real sampleTime);
  Real step(Real x);
};

}  // namespace blocks
