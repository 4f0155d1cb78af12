/*
 * Sets a system record to its starting values: resetToDefaults applies the parameter defaults
 * first, then sets converters, types and run state, while fields it does not name, such as T,
 * refType and the blocks, keep their values.
 */
#include "loopsim/loop_system.h"

namespace loopsim {

void setParameterDefaults(LoopSystem& s) {
  s.Kp = s.Ki = s.Kd = s.Kx = s.Ky = s.Kz = s.Kv = 0;
  s.KvTau = 1;
  s.Kq = 1;
  s.KqPot = 0;
  s.Tentered = 1;
  s.Kproces = 1;
  s.Tau = 1;
  s.Styrke = 1;
  s.PulsTid = 1;
  s.DeadTid = 0;
}

void resetToDefaults(LoopSystem& s) {
  setParameterDefaults(s);
  s.daBits = 5;
  s.daMin = -2;
  s.daMax = 2;
  s.adBits = 5;
  s.adMin = -2;
  s.adMax = 2;
  s.controllerType = 'I';
  s.processType = ' ';
  s.adType = '1';
  s.daType = '1';
  s.samples = 10;
  s.firstSample = 0;
  s.n = 0;
  s.t = 0;
  s.Mp = s.Mi = s.Md = s.Mx = s.My = s.Mz = s.Mv = s.Mq = 0;
  s.O = 0;
  s.C = 0;
}

}  // namespace loopsim
