#pragma once
// When the disc brings a slot edge to the photocell.
#include "measim/measuring_pass.h"

namespace measim {

// Edges come in rising positions, so the search goes on from the sample of the previous edge.
struct SlotEdgeSearch {
  int sample = 0;
};

// The time at which the disc reaches position p, interpolated between the two samples around it.
double slotEdgeTime(const MeasuringPass& pass, SlotEdgeSearch& search, double p);

}  // namespace measim
