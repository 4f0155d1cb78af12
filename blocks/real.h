#pragma once
// The simulation's real number, and rounding as the kit does it.
#include <cmath>
#include <cstdint>
#include <limits>

namespace blocks {

using Real = double;

// Nearest whole number, halves away from zero; saturates instead of overflowing, and a NaN gives 0.
inline std::int64_t roundToWhole(Real x) {
  constexpr Real limit = 9.2e18;  // inside the 64-bit range
  if (std::isnan(x)) return 0;
  if (x >= limit) return std::numeric_limits<std::int64_t>::max();
  if (x <= -limit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(std::round(x));
}

}  // namespace blocks
