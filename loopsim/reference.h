#pragma once
// The reference signals: step, ramp, pulse and the two sines.
#include "loopsim/loop_system.h"

namespace loopsim {

// The source of refType with step time Ts; sets refPerSubStep and the style of the R curve.
void initReference(LoopSystem& s, Real Ts);
// One step of the source into R.
void stepReference(LoopSystem& s);

}  // namespace loopsim
