#pragma once
// One pass of the simulation: the actual level with its time and position tables, and the
// readings of both instruments, as curves ready to be drawn.
#include <array>

#include "graphwin/graph_series.h"
#include "measim/parameters.h"

namespace measim {

// Ends the time and position tables, so that a slot edge search never runs past them.
constexpr double endMarker = 1e13;

struct MeasuringPass {
  int samples = 0;                           // N
  std::array<double, tableSize> time{};      // of sample n; [N] the end marker
  std::array<double, tableSize> position{};  // of the disc at sample n; [N] the end marker
  graphwin::GraphSeries maxLevel, actualLevel, type1, type2;
};

// Fills the tables and the max and actual level curves, and sets K and N.
// The rampLength must keep N within the tables.
void generateLevel(Parameters& p, MeasuringPass& pass);

// The readings of instrument 1 (fixed place, variable time) and 2 (fixed time, variable place).
void measureType1(const Parameters& p, MeasuringPass& pass);
void measureType2(const Parameters& p, MeasuringPass& pass);

// The whole pass: level, then instrument 1, then instrument 2.
void runPass(Parameters& p, MeasuringPass& pass);

}  // namespace measim
