/*
 * Compresses large inputs logarithmically but keeps their sign, with no state between steps.
 */
#include "blocks/log_element.h"

#include <cmath>

namespace blocks {

void LogBlock::init(Real inputScale, Real multiplier) {
  Kq = inputScale;
  Kpot = multiplier;
}

Real LogBlock::step(Real x) const {
  constexpr Real negligible = 1e-21;
  if (std::fabs(Kq) <= negligible || std::fabs(Kpot) <= negligible) return 0;
  Real argument = std::fabs(x) * Kq + 1;
  // Negated so that a NaN argument also ends here.
  if (!(argument > 0)) return 0;
  Real sign = x < 0 ? -1 : 1;
  return (sign * std::log(argument)) * Kpot;
}

}  // namespace blocks
