#pragma once
// The controller (internal PIDXYZVQ, external, reference) and the D/A and A/D stages around the
// process.
#include <optional>

#include "loopsim/loop_system.h"

namespace loopsim {

// The eight term blocks from the constants; a too small KvTau is corrected in the record first.
void initController(LoopSystem& s);
// The eight term outputs and M from the error E.
void stepController(LoopSystem& s);
void daStage(LoopSystem& s);
void adStage(LoopSystem& s);
// Both converters from the record's resolutions and ranges, at the start of every run.
void startConverters(LoopSystem& s);

// The resolution that a converter dialog key asks for: 1 ... 9 bits, A 12, B 18, C 24, T 1.5;
// nothing for a key that names no resolution.
std::optional<Real> resolutionOfKey(unsigned char key);

// The stage switches of the run screen's keys "1", "2", "3", "8" and "9".
void switchStage(LoopSystem& s, unsigned char key);

}  // namespace loopsim
