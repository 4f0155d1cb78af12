/*
 * Multiplies each input by a constant, with no state between steps.
 */
#pragma once
#include "blocks/real.h"

namespace blocks {

struct GainBlock {
  Real K = 0;

  void init(Real gain) { K = gain; }
  Real step(Real x) const { return K * x; }
};

}  // namespace blocks
