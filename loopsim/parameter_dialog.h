#pragma once
// The parameters of a system: typed on the text screen before a run, and shown in a box over the
// graph during one.
#include "loopsim/loop_system.h"

namespace loopsim {

// Asks every parameter in turn; a text that does not read as a number, a sampling time of 0 or
// less and a rod length of 0 or less are asked again.
void enterParameters(LoopSystem& s);

// The box of current parameters over the graph screen, with the converters and reference switches.
void showParameters(const LoopSystem& s);

}  // namespace loopsim
