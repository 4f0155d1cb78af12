#include <array>
#include <cmath>
#include <cstdint>

#include "measim/measuring_pass.h"
#include "measim/slot_edge.h"
#include "pc/numtext.h"

namespace measim {
namespace {

// Appends the reading for every sample up to time `until`; returns false once the pass is full.
bool showUntil(const MeasuringPass& pass, graphwin::GraphSeries& curve, int& n, double until, double reading) {
  while (n <= pass.samples && pass.time[n] <= until) {
    graphwin::append(curve, reading);
    ++n;
  }
  return n < pass.samples;
}

void startCurve(graphwin::GraphSeries& curve) {
  graphwin::initSeries(curve, 1.0);
  graphwin::setStart(curve, 0);
}

}  // namespace

void measureType1(const Parameters& p, MeasuringPass& pass) {
  startCurve(pass.type1);
  SlotEdgeSearch search;
  int n = 0;
  double edgeTime = pass.time[0], edgePosition = pass.position[0], reading = 0;
  bool more = true;
  while (more) {
    const double shown = reading;
    const double previousEdgeTime = edgeTime;
    edgePosition += p.type1Unit;
    edgeTime = slotEdgeTime(pass, search, edgePosition);
    // The timer counts whole ticks only.
    const double interval = std::trunc((edgeTime - previousEdgeTime) / p.type1Tick) * p.type1Tick;
    // Truncated as a real, so that a reading too large for any integer still clamps to M.
    reading = interval > 0 ? std::trunc(p.type1Unit / interval + 1e-11) : 999999.0;
    if (reading > p.maxLevel) reading = p.maxLevel;
    more = showUntil(pass, pass.type1, n, edgeTime, shown);
  }
}

void measureType2(const Parameters& p, MeasuringPass& pass) {
  startCurve(pass.type2);
  std::array<std::int16_t, ringSize> ring{};
  const int W = p.type2Window;
  SlotEdgeSearch search;
  int ringIndex = 0, n = 0;
  double edgePosition = pass.position[0];
  double periodEnd = pass.time[0] + p.type2Period;
  double sum = 0;
  int mark = 0;
  bool more = true;
  while (more) {
    edgePosition += p.type2Unit;
    const double edgeTime = slotEdgeTime(pass, search, edgePosition);
    while (more && periodEnd <= edgeTime) {
      ring[ringIndex] = static_cast<std::int16_t>(mark);
      // Modulo rather than a mask: the same ring for a power of two, a true window of W otherwise.
      ringIndex = (ringIndex + 1) % W;
      sum = (mark + sum) - ring[ringIndex];
      double reading = static_cast<double>(pc::roundHalfAway((p.maxLevel + 1) * sum / W));
      if (reading > p.maxLevel) reading = p.maxLevel;
      periodEnd += p.type2Period;
      mark = 0;
      more = showUntil(pass, pass.type2, n, periodEnd, reading);
    }
    // The open period has seen the photocell change; further edges in it change nothing.
    mark = 1;
  }
}

void runPass(Parameters& p, MeasuringPass& pass) {
  generateLevel(p, pass);
  measureType1(p, pass);
  measureType2(p, pass);
}

}  // namespace measim
