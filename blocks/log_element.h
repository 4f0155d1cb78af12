#pragma once
// Signed logarithm: y = sign(x) * ln(|x|*Kq + 1) * Kpot.
#include "blocks/real.h"

namespace blocks {

struct LogBlock {
  Real Kq = 0, Kpot = 0;

  void init(Real inputScale, Real multiplier);
  // Gives 0 when a constant is negligible, and also where a negative Kq leaves the logarithm
  // without a value (|x|*Kq + 1 <= 0), so that one sample cannot turn the whole run into NaN.
  Real step(Real x) const;
};

}  // namespace blocks
