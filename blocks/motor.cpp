/*
 * Adds up three outputs for one input; K scales each part, while tau sets only the lags' time
 * constants.
 */
#include "blocks/motor.h"

namespace blocks {

void MotorBlock::init(Real K, Real tau, Real T) {
  fastLag.init(K * 0.03219, tau * 0.001325, T);
  slowLag.init(K * (-0.2193), tau * 0.003459, T);
  drive.init(K * 39.12, T);
}

Real MotorBlock::step(Real u) {
  Real driven = drive.step(u);
  Real slow = slowLag.step(u);
  Real fast = fastLag.step(u);
  return (fast + slow) + driven;
}

}  // namespace blocks
