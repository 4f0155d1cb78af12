#pragma once
// Parameters as the dialog leaves them after Enter at every prompt, and the values of a curve.
#include <vector>

#include "graphwin/graph_series.h"
#include "measim/parameters.h"

namespace measim {

// The program's start values with S clamped to R div 2 and the proposed units, M = 31.
inline Parameters defaultsAfterDialog() {
  Parameters p;
  p.stepSamples = p.rampLength / 2;
  p.type2Unit = p.type2Period * p.maxLevel;
  p.type1Unit = p.type2Unit;
  p.maxLevel = p.resolution - 1;
  return p;
}

// The appended values, without the start value.
inline std::vector<double> valuesOf(const graphwin::GraphSeries& s) {
  return {s.values.begin() + 1, s.values.begin() + 1 + (s.last + 1)};
}

}  // namespace measim
