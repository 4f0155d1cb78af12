#include "blocks/curtain_rod_ball.h"

namespace blocks {

void CurtainRodBallBlock::init(Real L, Real sampleTime) {
  constexpr Real gravity = 982;  // cm/s^2
  T = sampleTime;
  gOverL = gravity / L;
  tiltMin = -2.5;
  tiltMax = 2.5;
  tilt = 0;
  acceleration = 0;
  velocity = 0;
  position = 0;
  positionMin = 0;
  positionMax = L - 1;
}

Real CurtainRodBallBlock::step(Real u) {
  Real T2 = T * T;
  Real newTilt = u * T + tilt;
  if (newTilt < tiltMin) {
    newTilt = tiltMin;
  } else if (newTilt > tiltMax) {
    newTilt = tiltMax;
  }
  Real newAcc = newTilt * gOverL;
  Real dAcc = newAcc - acceleration;
  // The acceleration is taken as rising linearly over the step.
  Real newVel = ((acceleration * T) + velocity) + (dAcc * T) / 2;
  Real newPos = (((velocity * T) + position) + (acceleration * T2) / 2) + (dAcc * T2) / 6;
  // At either end stop the ball stands still.
  if (newPos <= positionMin) {
    newVel = 0;
    newPos = positionMin;
  } else if (newPos >= positionMax) {
    newVel = 0;
    newPos = positionMax;
  }
  tilt = newTilt;
  acceleration = newAcc;
  velocity = newVel;
  position = newPos;
  return position;
}

}  // namespace blocks
