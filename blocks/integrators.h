#pragma once
// Integrators of order 1 to 3, each exact for a constant input sampled every T.
#include "blocks/real.h"

namespace blocks {

// Backward rectangle: the first step already counts the input.
struct IntegratorBlock {
  Real K = 0, T = 0, KT = 0;
  Real y = 0;

  void init(Real gain, Real sampleTime);
  Real step(Real x);
};

struct DoubleIntegratorBlock {
  Real K = 0, T = 0, c2 = 0, c1 = 0;
  Real v = 0, y = 0;

  void init(Real gain, Real sampleTime);
  Real step(Real x);
};

struct TripleIntegratorBlock {
  Real K = 0, T = 0, h2 = 0, c3 = 0, c2 = 0, c1 = 0;
  Real a = 0, b = 0, y = 0;

  void init(Real gain, Real sampleTime);
  Real step(Real x);
};

}  // namespace blocks
