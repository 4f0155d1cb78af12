#pragma once
// Clamping quantiser for the D/A and A/D stages: inputs inside [min, max] go to the nearest of
// `levels` evenly spaced values; inputs outside are clamped to the ends unquantised.
#include <cstdint>

#include "blocks/real.h"

namespace blocks {

struct ConverterBlock {
  Real max = 0, min = 0;
  Real effectiveBits = 0;  // the resolution actually used, from the table of real converters
  std::int32_t levels = 0;
  Real stepSize = 0, inverseStep = 0;

  // The caller guarantees maximum > minimum.
  void init(Real maximum, Real minimum, Real bits);
  Real step(Real x) const;

  Real bits() const { return effectiveBits; }
  Real minimum() const { return min; }
  Real maximum() const { return max; }
};

}  // namespace blocks
