#pragma once
// Setting a system up from its parameters, and the sampling skeleton that every run, redraw and
// log goes through: one controller sample of period T with ten process sub-steps.
#include "loopsim/loop_system.h"

namespace loopsim {

// Brings the loop to rest with the given types, sampling time and window, and initialises every
// block: the controller with T, the process, dead time and (when it changes within a sample) the
// reference with the sub-step time T/10.
void setUpSystem(LoopSystem& s, char processType, char controllerType, Real T, int firstSample, int samples);

// The sample up to the point where its values are plotted or logged: the reference, the error
// from the previous measured output, the controller, the D/A stage, and n := n + 1.
void startSample(LoopSystem& s);
// One of the subSteps - 1 process sub-steps inside the sample (the reference too, when it changes
// within a sample).
void stepWithinSample(LoopSystem& s);
// The last process sub-step, O := C, the A/D stage and t := t + T.
void finishSample(LoopSystem& s);
// A whole sample without plotting.
void runSample(LoopSystem& s);

}  // namespace loopsim
