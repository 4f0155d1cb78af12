#pragma once
// The process models: which block each process type runs, its name, its defaults, one step.
#include <string>

#include "loopsim/loop_system.h"

namespace loopsim {

// The dead time with (DeadTid, Ts), then the block of the process type with step time Ts.
void initProcess(LoopSystem& s, Real Ts);
// One process step on the controller output M, through the dead time, into C.
void stepProcess(LoopSystem& s);
// The name on the graph screen, code page 865; empty for a type without a model.
std::string processName(char processType);
bool isBallProcess(char processType);
// The parameters of an answer N, except the ball's rod length, which the dialog asks for.
void setProcessDefaults(LoopSystem& s);
// The ball's rod length L in cm: the process constant, with the reference in the middle of the rod.
void setRodLength(LoopSystem& s, Real L);

}  // namespace loopsim
