/*
 * Computes the controller output M from the error E, and puts M and the process output C through
 * optional converter stages. All state lives in the LoopSystem record, and initController and
 * startConverters load the term blocks and converters from its constants, so they come before the
 * first step. A stage type without a case, such as '1', leaves its value unchanged.
 */
#include "loopsim/controller.h"

#include <cmath>

#include "loopsim/process.h"

namespace loopsim {
namespace {

Real termSum(const LoopSystem& s) { return s.Mp + s.Mi + s.Md + s.Mx + s.My + s.Mz + s.Mv + s.Mq; }

// The same key pressed twice ends at '1', while another type is replaced directly: key 2 turns 'E'
// into 'A'.
char toggled(char type, char on) { return type == on ? '1' : on; }

}  // namespace

void initController(LoopSystem& s) {
  // Keeps KvTau at least 0.001 away from zero: 0 becomes 0.001 and -0.0005 becomes -0.001, but a
  // negative value closer to zero than 0.000001 turns positive.
  if (std::fabs(s.KvTau) < 0.001) s.KvTau = s.KvTau > -0.000001 ? 0.001 : -0.001;
  s.pTerm.init(s.Kp);
  s.iTerm.init(s.Ki, s.T);
  s.dTerm.init(s.Kd, s.T);
  s.xTerm.init(s.Kx, s.T);
  s.yTerm.init(s.Ky, s.T);
  s.zTerm.init(s.Kz, s.T);
  s.vTerm.init(s.Kv, s.KvTau, s.T);
  s.qTerm.init(s.Kq, s.KqPot);
}

void stepController(LoopSystem& s) {
  // Process 9 forces the external controller, and the change stays in the record.
  if (s.processType == '9') s.controllerType = 'E';
  switch (s.controllerType) {
    case 'I':
      s.Mp = s.pTerm.step(s.E);
      s.Mi = s.iTerm.step(s.E);
      s.Md = s.dTerm.step(s.E);
      s.Mx = s.xTerm.step(s.E);
      s.My = s.yTerm.step(s.E);
      s.Mz = s.zTerm.step(s.E);
      s.Mv = s.vTerm.step(s.E);
      s.Mq = s.qTerm.step(s.E);
      s.M = termSum(s);
      break;
    case 'E':
      s.hooks.controllerStep(s.E, &s.Mp, &s.Mi, &s.Md, &s.Mx, &s.My, &s.Mz, &s.Mv, &s.Mq);
      s.M = termSum(s);
      break;
    case 'R':
      // The terms are cleared so that no values of an earlier controller type remain beside M = R.
      s.Mp = s.Mi = s.Md = s.Mx = s.My = s.Mz = s.Mv = s.Mq = 0;
      s.M = s.R;
      break;
    default: break;
  }
}

void daStage(LoopSystem& s) {
  switch (s.daType) {
    case 'A': s.M = s.daConverter.step(s.M); break;
    case 'E': s.M = s.hooks.daStep(s.M); break;
    case 'Z': s.M = 1; break;
    default: break;
  }
}

void adStage(LoopSystem& s) {
  switch (s.adType) {
    case 'E': s.C = s.hooks.adStep(s.C); break;
    // The converter's range covers the ball's positions in units of 50 cm.
    case 'D': s.C = isBallProcess(s.processType) ? 50 * s.adConverter.step(s.C / 50) : s.adConverter.step(s.C); break;
    default: break;
  }
}

void startConverters(LoopSystem& s) {
  s.daConverter.init(s.daMax, s.daMin, s.daBits);
  s.adConverter.init(s.adMax, s.adMin, s.adBits);
}

std::optional<Real> resolutionOfKey(unsigned char key) {
  // '7' gives 7, while '0' goes on to the switch and gives nothing.
  if (key >= '1' && key <= '9') return key - '0';
  switch (key) {
    case 'A':
    case 'a': return 12;
    case 'B':
    case 'b': return 18;
    case 'C':
    case 'c': return 24;
    case 'T':
    case 't': return 1.5;
    default: return std::nullopt;
  }
}

void switchStage(LoopSystem& s, unsigned char key) {
  switch (key) {
    case '1':
      s.daType = '1';
      s.adType = '1';
      break;
    case '2': s.daType = toggled(s.daType, 'A'); break;
    case '3': s.adType = toggled(s.adType, 'D'); break;
    case '8': s.daType = toggled(s.daType, 'E'); break;
    case '9': s.adType = toggled(s.adType, 'E'); break;
    default: break;
  }
}

}  // namespace loopsim
