#pragma once
// Rounding of scaled values to pixel positions.
#include <cmath>

namespace graphwin {

// Nearest pixel, halves away from zero. Values too large for any screen (and NaN) are held at
// +-1e9, so that callers can test them against their bounds without overflow.
inline long long toPixel(double x) {
  constexpr double far = 1e9;
  if (std::isnan(x) || x >= far) return static_cast<long long>(far);
  if (x <= -far) return static_cast<long long>(-far);
  return static_cast<long long>(std::round(x));
}

}  // namespace graphwin
