#pragma once

namespace blocks {

// The simulation's real number.
using Real = double;

}  // namespace blocks
