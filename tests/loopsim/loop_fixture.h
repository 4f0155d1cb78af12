#pragma once
// A system record set up as the run screen would have it, for tests that step the loop.
#include "loopsim/loop_system.h"
#include "loopsim/system_setup.h"

namespace loopsim {

inline void setUp(LoopSystem& s, char processType, char controllerType = 'I') {
  s.processType = processType;
  s.controllerType = controllerType;
  setUpSystem(s, processType, controllerType, s.Tentered, s.firstSample, s.samples);
}

}  // namespace loopsim
