/*
 * Simulates the loop from rest up to the plot window and then records the window in the curves.
 * simulateWindow sets the system up, chooses how many intermediate points the output curves get,
 * lets fastForward run the samples before the window and plotWindow append those inside it. The
 * series spacing must be set before the first append and must match the number of points that
 * plotWindow adds per sample, or the curves would be stretched against the time axis.
 */
#include "loopsim/simulation.h"

#include "graphwin/graph_window.h"
#include "loopsim/system_setup.h"
#include "loopsim/reference.h"
#include "loopsim/process.h"

namespace loopsim {
namespace {

constexpr int noIntermediatePoints = 32767;
constexpr int screenColumns = 640;

void appendSample(LoopSystem& s) {
  auto& g = s.graphs;
  graphwin::append(g[graphR], s.R);
  graphwin::append(g[graphC], s.C);
  graphwin::append(g[graphE], s.E);
  graphwin::append(g[graphM], s.M);
  graphwin::append(g[graphMp], s.Mp);
  graphwin::append(g[graphMi], s.Mi);
  graphwin::append(g[graphMd], s.Md);
  graphwin::append(g[graphO], s.O);
  graphwin::append(g[graphEO], s.R - s.O);
}

void setStarts(LoopSystem& s) {
  auto& g = s.graphs;
  graphwin::setStart(g[graphR], s.R);
  graphwin::setStart(g[graphC], s.C);
  graphwin::setStart(g[graphO], s.O);
  graphwin::setStart(g[graphEO], s.R - s.O);
  graphwin::setStart(g[graphE], s.E);
  graphwin::setStart(g[graphM], s.M);
  graphwin::setStart(g[graphMp], s.Mp);
  graphwin::setStart(g[graphMi], s.Mi);
  graphwin::setStart(g[graphMd], s.Md);
}

// Up to the window; the sample that reaches it gives the curves their start values.
void fastForward(LoopSystem& s) {
  while (s.n < s.firstSample) {
    startSample(s);
    if (s.n < s.firstSample) {
      for (int k = 1; k < s.subSteps; ++k) stepWithinSample(s);
    } else {
      setStarts(s);
      // Each sub-step overwrites the start values, so the ones that remain come from the last
      // sub-step before the closing one. C holds the process output between samples, hence its use
      // for the O curve.
      for (int k = 1; k < s.subSteps; ++k) {
        stepProcess(s);
        graphwin::setStart(s.graphs[graphO], s.C);
        graphwin::setStart(s.graphs[graphEO], s.R - s.C);
        if (s.refPerSubStep) {
          stepReference(s);
          graphwin::setStart(s.graphs[graphR], s.R);
        }
      }
    }
    finishSample(s);
  }
}

void plotWindow(LoopSystem& s) {
  int end = s.firstSample + s.samples;
  while (s.n < end) {
    startSample(s);
    appendSample(s);
    int i = 1;
    for (int k = 1; k < s.subSteps; ++k) {
      stepProcess(s);
      // The last sample has n equal to end and gets no intermediate points, so the curves stop at
      // its own time.
      bool plot = i >= s.plotEvery && s.n < end;
      if (plot) {
        graphwin::append(s.graphs[graphO], s.C);
        graphwin::append(s.graphs[graphEO], s.R - s.C);
      }
      if (s.refPerSubStep) {
        stepReference(s);
        if (plot) graphwin::append(s.graphs[graphR], s.R);
      }
      i = i < s.plotEvery ? i + 1 : 1;
    }
    finishSample(s);
  }
}

}  // namespace

// The spacing must divide subSteps so that the points are evenly spread. With 10 sub-steps, 50
// samples leave 12 columns each and give 1; 100 samples leave 6 and give 2, as 6 * 2 covers 10.
// The caller must pass samples above 0.
int plotSpacing(int samples, int subSteps) {
  if (samples > 100) return noIntermediatePoints;
  int pointsPerSample = screenColumns / samples;
  if (pointsPerSample >= subSteps) return 1;
  for (int i = 2; i < subSteps; ++i)
    if (pointsPerSample * i >= subSteps && subSteps % i == 0) return i;
  return subSteps;
}

void simulateWindow(LoopSystem& s) {
  setUpSystem(s, s.processType, s.controllerType, s.Tentered, s.firstSample, s.samples);
  s.plotEvery = plotSpacing(s.samples, s.subSteps);
  if (s.plotEvery < s.subSteps && s.subSteps % s.plotEvery == 0) {
    // With 10 sub-steps and plotEvery 2 this is T / 5: the sample itself and the points after
    // sub-steps 2, 4, 6 and 8.
    Real spacing = s.T / (s.subSteps / s.plotEvery);
    graphwin::initSeries(s.graphs[graphO], spacing);
    graphwin::initSeries(s.graphs[graphEO], spacing);
    if (s.refPerSubStep) graphwin::initSeries(s.graphs[graphR], spacing);
  } else {
    s.plotEvery = noIntermediatePoints;
  }
  fastForward(s);
  Real windowStart = s.t;
  plotWindow(s);
  // finishSample has already moved t one period past the last plotted sample, so T is taken off
  // again.
  graphwin::setXRange(graphwin::unitWindow(), windowStart, s.t - s.T);
}

}  // namespace loopsim
