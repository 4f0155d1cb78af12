#pragma once
// The batch log (key "w"): the current system appended as a line to <process>BatchLog.INP, a file
// that can be given at start-up to run its systems one after another. While a macro is recorded the
// system goes into the macro instead.
#include "loopsim/loop_system.h"

namespace loopsim {

std::string batchLogName(char processType);

// Appends the system, telling in the status line where it went; then shows the parameters.
void appendBatchLog(LoopSystem& s);

}  // namespace loopsim
