#include "belt/belt_speed.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace belt {
namespace {

// A slowing belt never waits less than this when it leaves steady running.
constexpr std::int16_t slowDownFloor = 100;

// The scaled delay, rounded with halves away from zero but not yet cut to 16 bits, so that the
// thresholds see the true value even when the product no longer fits.
Real scaledDelay(std::int16_t delay, Real factor) { return std::round(delay * factor); }

std::int16_t toDelay(Real value) {
  constexpr Real lowest = std::numeric_limits<std::int16_t>::min();
  constexpr Real highest = std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(std::clamp(value, lowest, highest));
}

}  // namespace

void pollPower(BeltSpeed& speed, bool powerOn, const ModelParameters& p) {
  if (powerOn) {
    if (speed.state == MotionState::Steady) return;
    speed.state = MotionState::Accelerating;
    speed.delay = std::min(speed.delay, p.startDelay);
  } else {
    if (speed.state == MotionState::Stopped) return;
    speed.state = MotionState::Decelerating;
    speed.delay = std::max(speed.delay, slowDownFloor);
  }
}

void changeSpeed(BeltSpeed& speed, const ModelParameters& p) {
  if (speed.state == MotionState::Accelerating) {
    Real next = scaledDelay(speed.delay, p.startAcceleration);
    speed.delay = toDelay(next);
    if (next < p.accelerationEnd) {
      speed.delay = p.minimumDelay;
      speed.state = MotionState::Steady;
    }
  } else if (speed.state == MotionState::Decelerating) {
    Real next = scaledDelay(speed.delay, p.stopAcceleration);
    speed.delay = toDelay(next);
    if (next > p.stopDelay) speed.state = MotionState::Stopped;
  }
}

}  // namespace belt
