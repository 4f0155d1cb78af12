#pragma once
// The one system record of the simulator: the whole loop (reference, controller, converters,
// process, dead time), its parameters, its state during a run, and the curves of the last run.
#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "blocks/blocks.h"
#include "graphwin/graph_series.h"
#include "loopsim/colour_table.h"
#include "loopsim/hooks.h"

namespace loopsim {

using blocks::Real;

// Curves, numbered as the curve selection and the series of the record count them.
enum GraphNumber : int {
  graphR = 0,   // reference
  graphO = 1,   // actual process output
  graphC = 2,   // measured process output
  graphEO = 3,  // actual error R - O
  graphE = 4,   // error R - C
  graphM = 5,   // controller output after the D/A stage
  graphMp = 6,
  graphMi = 7,
  graphMd = 8,
};
constexpr int graphCount = 9;

using GraphSelection = std::bitset<graphCount>;

struct LoopSystem {
  // Controller constants.
  Real Kp = 0, Ki = 0, Kd = 0, Kx = 0, Ky = 0, Kz = 0, Kv = 0, KvTau = 1, Kq = 1, KqPot = 0;
  Real Tentered = 1;  // sampling time as entered
  Real Kproces = 1;   // process gain; the rod length in cm for the ball
  Real Tau = 1;
  Real Styrke = 1;   // reference strength
  Real PulsTid = 1;  // pulse time or half period of the reference
  Real DeadTid = 0;
  Real daBits = 5, daMin = -2, daMax = 2;
  Real adBits = 5, adMin = -2, adMax = 2;
  int changeSign = 1;  // direction of keyboard changes
  Real changeFactor = 1;
  bool refJump = true;  // "Spring": the reference changes at sample instants only
  bool refCont = true;  // "cont.": a finely stepped reference is drawn as a line
  char refType = 'S';
  char processType = ' ';  // blank: no system chosen
  std::string processName;  // code page 865
  char controllerType = 'I';
  char adType = '1';
  char daType = '1';
  int samples = 10;
  int firstSample = 0;
  bool refPerSubStep = false;

  Real T = 1;  // working sampling time
  int n = 0;
  Real t = 0;
  int subSteps = 10;
  int plotEvery = 1;
  Real R = 0;
  Real Mp = 0, Mi = 0, Md = 0, Mx = 0, My = 0, Mz = 0, Mv = 0, Mq = 0;
  Real M = 0;
  Real E = 0;
  Real O = 0;
  Real C = 0;

  blocks::ConstantSource constantRef;
  blocks::PulseSource pulseRef;
  blocks::RampSource rampRef;
  blocks::SineSource sineRef;

  blocks::GainBlock pTerm;
  blocks::IntegratorBlock iTerm;
  blocks::DifferentiatorBlock dTerm;
  blocks::SecondDifferentiatorBlock xTerm;
  blocks::ThirdDifferentiatorBlock yTerm;
  blocks::DoubleIntegratorBlock zTerm;
  blocks::LagBlock vTerm;
  blocks::LogBlock qTerm;

  blocks::LagBlock lagProcess;
  blocks::IntegratorBlock integralProcess;
  blocks::DoubleIntegratorBlock doubleIntegralProcess;
  blocks::TripleIntegratorBlock tripleIntegralProcess;
  blocks::CurtainRodBallBlock ballProcess;
  blocks::MotorBlock motorProcess;
  blocks::SpecialIntegralBlock specialProcess;
  blocks::DeadTimeBlock deadTime;

  blocks::ConverterBlock daConverter;
  blocks::ConverterBlock adConverter;

  std::array<graphwin::GraphSeries, graphCount> graphs;
  ColourTable colours = colourTable(true);

  // The external process, controller and converter slots; the built-in defaults unless a hooks
  // library replaced them.
  ExternalHooks hooks = defaultHooks();
};

// The controller, process and reference parameters of a new system.
void setParameterDefaults(LoopSystem& s);
// The defaults before each new system; the hooks and the colours stay.
void resetToDefaults(LoopSystem& s);

}  // namespace loopsim
