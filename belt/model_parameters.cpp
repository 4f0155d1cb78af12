/*
 * Supplies the preset parameter sets and puts a hand-entered set in order.
 */
#include "belt/model_parameters.h"

#include <algorithm>
#include <array>

namespace belt {
namespace {

constexpr std::int16_t minimumAccelerationEnd = 100;

// With preset 1 the start factor 1.0 holds the delay at 1000, while the stop factor 2.0 gives
// 2000, above the stop delay of 1000, so the belts halt after one step.
const std::array<ModelParameters, 4> presets{{
    {1000, 1000, 1000, 0, 1.0, 2.0, 1, 2, 2000, minimumAccelerationEnd},
    {2000, 20000, 2000, 0, 0.985, 1.2, 1, 2, 10, minimumAccelerationEnd},
    {2000, 20000, 2000, 0, 0.985, 1.2, 0, 5, 10, minimumAccelerationEnd},
    {20000, 20000, 20000, 0, 1.0, 2.0, 1, 2, 31000, minimumAccelerationEnd},
}};

}  // namespace

ModelParameters presetParameters(int model) {
  return presets.at(static_cast<std::size_t>(model - firstModel));
}

// The order matters, as later lines use the values settled above them. With floor 2000, stop 500,
// start 1000, minimum 3000 and default 5000, all the delays end at 2000.
void makeConsistent(ModelParameters& p) {
  p.stopDelay = std::max(p.stopDelay, p.stopDelayFloor);
  p.startDelay = std::max(p.startDelay, p.stopDelay);
  p.minimumDelay = std::min(p.minimumDelay, p.startDelay);
  p.accelerationEnd = std::max(p.minimumDelay, minimumAccelerationEnd);
  p.defaultDelay = std::min(p.defaultDelay, p.stopDelay);
}

}  // namespace belt
