#pragma once
// The parameters of a conveyor model: the four presets of the menu and the rules that make a
// hand-entered set consistent.
#include <cstdint>

namespace belt {

using Real = double;

struct ModelParameters {
  std::int16_t defaultDelay = 0;       // every run starts with this step delay
  std::int16_t startDelay = 0;         // ceiling of the delay while the belts speed up
  std::int16_t stopDelay = 0;          // slowing belts stop once the delay exceeds this
  std::int16_t minimumDelay = 0;       // the delay of steady running
  Real startAcceleration = 1.0;        // delay factor per step while speeding up
  Real stopAcceleration = 1.0;         // delay factor per step while slowing down
  std::int16_t minPackageGap = 0;      // package-free cells after every package slot
  std::int16_t packageFrequency = 0;   // range of the random draw for each slot
  std::int16_t stopDelayFloor = 0;     // lower bound of stopDelay, applied after the entry dialog
  std::int16_t accelerationEnd = 100;  // speeding up ends when the delay falls below this
};

constexpr int firstModel = 1;
constexpr int lastModel = 4;

// The preset of menu key 1..4 (std::out_of_range for any other).
ModelParameters presetParameters(int model);

// Orders the delays after the entry dialog: stop above its floor, start above stop, steady below
// start, and a run that never starts slower than it stops.
void makeConsistent(ModelParameters& p);

}  // namespace belt
