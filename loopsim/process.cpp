/*
 * Maps the process type to one of the model blocks in the record, driven by the controller output
 * M. initProcess must run before the first stepProcess and again after a change of type, constants
 * or step time, since the blocks get their constants only there and a step passes nothing but the
 * input.
 */
#include "loopsim/process.h"

#include "pc/cp865.h"

namespace loopsim {

bool isBallProcess(char processType) { return processType == 'G' || processType == 'g'; }

void initProcess(LoopSystem& s, Real Ts) {
  s.deadTime.init(s.DeadTid, Ts);
  switch (s.processType) {
    case '0': s.lagProcess.init(s.Kproces, s.Tau, Ts); break;
    case '1': s.integralProcess.init(s.Kproces, Ts); break;
    case '2': s.doubleIntegralProcess.init(s.Kproces, Ts); break;
    case '3': s.tripleIntegralProcess.init(s.Kproces, Ts); break;
    case 'G':
    case 'g': s.ballProcess.init(s.Kproces, Ts); break;
    case 'M':
    case 'm': s.motorProcess.init(s.Kproces, s.Tau, Ts); break;
    case 'S':
    case 's': s.specialProcess.init(s.Kproces, s.Tau, Ts); break;
    case 'E':
    case 'e': s.hooks.processInit(s.processType, s.Kproces, s.Tau, Ts); break;
    default: break;
  }
}

namespace {

// Type R gives a constant 0 and an unknown type a constant 1; for both, initProcess sets up only
// the dead time.
Real processOutput(LoopSystem& s) {
  switch (s.processType) {
    case '0': return s.lagProcess.step(s.M);
    case '1': return s.integralProcess.step(s.M);
    case '2': return s.doubleIntegralProcess.step(s.M);
    case '3': return s.tripleIntegralProcess.step(s.M);
    // The controller output is the rod's rate of tilt, ten times over.
    case 'G':
    case 'g': return s.ballProcess.step(10 * s.M);
    case 'M':
    case 'm': return s.motorProcess.step(s.M);
    case 'S':
    case 's': return s.specialProcess.step(s.M);
    case 'E':
    case 'e': return s.hooks.processStep(s.M);
    case 'R':
    case 'r': return 0;
    default: return 1;
  }
}

}  // namespace

void stepProcess(LoopSystem& s) { s.C = s.deadTime.step(processOutput(s)); }

std::string processName(char processType) {
  switch (processType) {
    case '0': return "1. ordens diferentialproces";
    case '1': return "1. ordens integral proces";
    case '2': return "2. ordens integral proces";
    case '3': return "3. ordens integral proces";
    case 'M':
    // Names with letters outside ASCII need the conversion; the others read the same in code page
    // 865.
    case 'm': return pc::toCp865("Motor med træg ændring (moment)");
    case 'G':
    case 'g': return pc::toCp865("Kugle på gardinstang proces");
    case 'S':
    case 's': return pc::toCp865("Speciel integral proces med stöj");
    case 'R':
    case 'r': return "Demo af controlereffekt";
    case 'E':
    case 'e': return "Ekstern brugerdefineret proces";
    default: return "";
  }
}

void setProcessDefaults(LoopSystem& s) {
  // The common defaults go first so that the values of the type win. The motor's window covers 50
  // * 0.001 = 0.05, with the pulse time of 0.02 inside it.
  setParameterDefaults(s);
  s.samples = 50;
  switch (s.processType) {
    case '0': s.samples = 15; break;
    case '1': s.samples = 10; break;
    case 'M':
    case 'm':
      s.Tentered = 0.001;
      s.PulsTid = 0.02;
      break;
    case 'G':
    case 'g':
      s.Tentered = 0.002;
      s.KvTau = 0.001;
      s.samples = 100;
      break;
    default: break;
  }
}

// A rod of 100 gives a reference of 50.
void setRodLength(LoopSystem& s, Real L) {
  s.Kproces = L;
  s.Styrke = L / 2;
}

}  // namespace loopsim
