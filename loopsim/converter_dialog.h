#pragma once
// The D/A and A/D converter dialogs in the status line of the run screen: a resolution key, or M
// to type the converter's range first.
#include "loopsim/loop_system.h"

namespace loopsim {

// Keys "4" (a converter over -max ... max) and "5" (positive, 0 ... max); switches the D/A stage on.
void daDialog(LoopSystem& s, bool positive);
// Key "6"; switches the A/D stage on.
void adDialog(LoopSystem& s);

}  // namespace loopsim
