#pragma once
// DC motor with torque: an integrator and two lags side by side on the same input.
#include "blocks/integrators.h"
#include "blocks/lag.h"
#include "blocks/real.h"

namespace blocks {

struct MotorBlock {
  LagBlock fastLag;
  LagBlock slowLag;
  IntegratorBlock drive;

  void init(Real K, Real tau, Real T);
  Real step(Real u);
};

}  // namespace blocks
