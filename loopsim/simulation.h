#pragma once
// A run into the nine curves: set-up, fast-forward to the window, and the window's samples with
// intermediate points of the process output where the window leaves room for them.
#include "loopsim/loop_system.h"

namespace loopsim {

// Sub-steps between intermediate plot points for a window of samples samples (32767: none).
int plotSpacing(int samples, int subSteps);

// Sets the system up from its parameters and simulates from n = 0, filling the curves with the
// samples firstSample + 1 ... firstSample + samples; sets the graph window's x range.
void simulateWindow(LoopSystem& s);

}  // namespace loopsim
