#include "blocks/converter.h"

#include <array>

#include "pc/numtext.h"

namespace blocks {
namespace {

// Only these resolutions exist as converters; a request is taken up to the next one that does.
struct Resolution {
  std::int64_t upToHalfBits;  // highest round(2*bits) that still picks this row
  Real bits;
  std::int32_t levels;
};

constexpr std::array<Resolution, 12> resolutions{{
    {2, 1, 2},
    {3, 1.5, 3},
    {4, 2, 4},
    {6, 3, 8},
    {8, 4, 16},
    {10, 5, 32},
    {12, 6, 64},
    {14, 7, 128},
    {16, 8, 256},
    {18, 9, 512},
    {24, 12, 4096},
    {36, 18, 262144},
}};
constexpr Resolution widest{0, 24, 16777216};

Resolution resolutionFor(Real requestedBits) {
  std::int64_t halfBits = pc::roundHalfAway(2 * requestedBits);
  for (const Resolution& r : resolutions)
    if (halfBits <= r.upToHalfBits) return r;
  return widest;
}

}  // namespace

void ConverterBlock::init(Real maximum, Real minimum, Real bits) {
  max = maximum;
  min = minimum;
  Resolution r = resolutionFor(bits);
  effectiveBits = r.bits;
  levels = r.levels;
  stepSize = (max - min) / (levels - 1);
  inverseStep = (levels - 1) / (max - min);
}

Real ConverterBlock::step(Real x) const {
  if (x < min) return min;
  if (x > max) return max;
  return static_cast<Real>(pc::roundHalfAway((x - min) * inverseStep)) * stepSize + min;
}

}  // namespace blocks
