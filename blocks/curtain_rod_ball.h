#pragma once
// A ball on a tilting curtain rod of length L cm. The input is the rate of tilt (cm height
// difference of the ends per second), the output the ball's position in cm from the low end stop.
#include "blocks/real.h"

namespace blocks {

struct CurtainRodBallBlock {
  Real T = 0;
  Real gOverL = 0;
  Real tiltMin = 0, tiltMax = 0;
  Real tilt = 0, acceleration = 0, velocity = 0, position = 0;
  Real positionMin = 0, positionMax = 0;

  // L must be above 0.
  void init(Real L, Real sampleTime);
  Real step(Real u);
};

}  // namespace blocks
