#include "measim/slot_edge.h"

namespace measim {

double slotEdgeTime(const MeasuringPass& pass, SlotEdgeSearch& search, double p) {
  int& i = search.sample;
  // The end marker stops the search, even for a position beyond it.
  while (i + 1 < pass.samples && pass.position[i + 1] <= p) ++i;
  const double t0 = pass.time[i], p0 = pass.position[i];
  return t0 + (p - p0) * (pass.time[i + 1] - t0) / (pass.position[i + 1] - p0);
}

}  // namespace measim
