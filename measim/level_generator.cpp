/*
 * Steps two integrators to form the staircase level and sums that level over time into the disc
 * position, storing both sample by sample for the instruments and the graph.
 */
#include "blocks/integrators.h"
#include "measim/measuring_pass.h"

namespace measim {

void generateLevel(Parameters& p, MeasuringPass& pass) {
  using graphwin::append;
  graphwin::initSeries(pass.maxLevel, 1.0);
  graphwin::initSeries(pass.actualLevel, 1.0);
  graphwin::setStart(pass.actualLevel, 0);
  const double T = p.sampleTime;
  p.processConstant = (p.resolution / static_cast<double>(p.rampLength)) / T;
  const int N = runLength(p.rampLength);
  pass.samples = N;

  // A climbs the staircase; B, silent during the rise, then descends twice as fast.
  blocks::IntegratorBlock rise, fall;
  rise.init(p.processConstant, p.stepSamples * T);
  fall.init(0, T);
  double level = 0, position = 0, t = 0;
  int n = 0;
  do {
    append(pass.maxLevel, p.maxLevel);
    // Recorded before the integrators step, so a level change made at sample n first shows in the
    // curve at n + 1.
    append(pass.actualLevel, level);
    pass.time[n] = t;
    pass.position[n] = position;
    if (n % p.stepSamples == 0) level = rise.step(1.0) + fall.step(1.0);
    ++n;
    if (n == p.rampLength) fall.init(-2 * p.processConstant, p.stepSamples * T);
    position = level * T + position;
    t = t + T;
  } while (n < N);
  // The loop fills 0 to N - 1, which leaves entry N for the marker.
  pass.time[N] = endMarker;
  pass.position[N] = endMarker;
}

}  // namespace measim
