#pragma once
// How fast the belts run: the motion state and the step delay, changed by the power switch at
// every poll and by the acceleration factors at every step.
#include <cstdint>

#include "belt/model_parameters.h"

namespace belt {

enum class MotionState { Stopped, Accelerating, Steady, Decelerating };

struct BeltSpeed {
  MotionState state = MotionState::Stopped;
  std::int16_t delay = 0;  // busy-wait units of each wait of a step
};

// What a poll does with the power switch.
void pollPower(BeltSpeed& speed, bool powerOn, const ModelParameters& p);

// The change at the end of every step's pulse.
void changeSpeed(BeltSpeed& speed, const ModelParameters& p);

}  // namespace belt
