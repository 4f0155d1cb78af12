/*
 * Prepares a loop for a run from rest and supplies the pieces of one sampling period. After
 * setUpSystem, a sample is startSample, then subSteps - 1 calls of stepWithinSample, then
 * finishSample, which takes the last process step itself. Callers that plot put their own work
 * between these pieces, and the shared LoopSystem carries n, t and the signals from one sample to
 * the next.
 */
#include "loopsim/system_setup.h"

#include "graphwin/graph_window.h"
#include "loopsim/controller.h"
#include "loopsim/curve_styles.h"
#include "loopsim/process.h"
#include "loopsim/reference.h"
#include "loopsim/texts.h"

namespace loopsim {
namespace {

constexpr int maxSamples = 640;
constexpr int minSamples = 3;

void prepareGraphs(LoopSystem& s, Real T) {
  for (int g = 0; g < graphCount; ++g) {
    graphwin::GraphSeries& series = s.graphs[g];
    graphwin::initSeries(series, T);
    graphwin::setMarkers(series, g != graphR);
    bool line = g == graphO || g == graphC || g == graphEO || g == graphE;
    graphwin::setStyle(series, line ? lineStyle : stepsStyle);
  }
}

}  // namespace

void setUpSystem(LoopSystem& s, char processType, char controllerType, Real T, int firstSample, int samples) {
  prepareGraphs(s, T);
  s.processType = processType;
  s.controllerType = controllerType;
  s.T = T;
  s.firstSample = firstSample;
  // Only values above 640 are cut, to 635; 640 itself passes. The lower limit also keeps
  // plotSpacing from dividing by zero.
  if (samples > maxSamples) samples = 635;
  if (samples < minSamples) samples = minSamples;
  s.samples = samples;
  s.Mp = s.Mi = s.Md = s.Mx = s.My = s.Mz = s.Mv = s.Mq = 0;
  s.O = 0;
  s.C = 0;
  s.n = 0;
  s.t = 0;
  s.processName = processName(processType);
  graphwin::setTitles(graphwin::unitWindow(), s.processName, creditText);
  initController(s);
  s.hooks.controllerInitA(s.processType, s.Kp, s.Ki, s.Kd, s.Kx, s.Ky, s.Kz, s.Kv, s.KvTau, s.Kq, s.KqPot, s.T);
  s.hooks.controllerInitB(s.processType, s.Kp, s.Ki, s.Kd, s.Kx, s.Ky, s.Kz, s.Kv, s.KvTau, s.Kq, s.KqPot, s.T);
  initProcess(s, T);
  s.hooks.processInitB(s.processType, s.Kproces, s.Tau, s.T);
  s.deadTime.init(s.DeadTid, T);
  initReference(s, T);
  s.subSteps = 10;
  // The process was first initialised with T; this later call gives it the step that stepProcess
  // is run with, ten to a sample.
  initProcess(s, T / s.subSteps);
  if (s.refPerSubStep) initReference(s, T / s.subSteps);
}

void startSample(LoopSystem& s) {
  stepReference(s);
  s.E = s.R - s.C;
  stepController(s);
  daStage(s);
  ++s.n;
}

void stepWithinSample(LoopSystem& s) {
  stepProcess(s);
  if (s.refPerSubStep) stepReference(s);
}

void finishSample(LoopSystem& s) {
  stepProcess(s);
  // O is taken before the A/D stage, so it keeps the process output whatever that stage does to C,
  // which the next startSample uses for the error.
  s.O = s.C;
  adStage(s);
  s.t += s.T;
}

void runSample(LoopSystem& s) {
  startSample(s);
  for (int k = 1; k < s.subSteps; ++k) stepWithinSample(s);
  finishSample(s);
}

}  // namespace loopsim
