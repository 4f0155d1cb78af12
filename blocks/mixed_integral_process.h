#pragma once
// An integral process with small terms of every other kind mixed in, to try a controller against.
#include "blocks/differentiators.h"
#include "blocks/gain.h"
#include "blocks/integrators.h"
#include "blocks/lag.h"
#include "blocks/log_element.h"
#include "blocks/real.h"

namespace blocks {

struct SpecialIntegralBlock {
  GainBlock direct;
  IntegratorBlock integral;
  DifferentiatorBlock derivative;
  SecondDifferentiatorBlock derivative2;
  ThirdDifferentiatorBlock derivative3;
  DoubleIntegratorBlock integral2;
  LagBlock lag;
  LogBlock logTerm;
  IntegratorBlock drift;

  void init(Real K, Real tau, Real T);
  Real step(Real u);
};

}  // namespace blocks
