#pragma once
// The graph-data log (key "l"): the run recomputed from sample 0 to the end of the window, one line
// of numbers a sample, in a new .PRN file for a spreadsheet or a plotting program.
#include <functional>
#include <optional>
#include <string>

#include "loopsim/dos_file.h"
#include "loopsim/loop_system.h"

namespace loopsim {

constexpr int logNames = 10000;

// The first free name of base + number + ".PRN", the number with leading zeros to eight
// characters before the point: 0Log0000.PRN, 0Log0001.PRN, ... Nothing when all are taken, or when
// a lookup failed.
std::optional<std::string> freeLogName(const std::string& base, const std::function<LookupResult(const std::string&)>& lookup);

std::string graphLogHeaderLine();
// One sample's line: n and the values of that moment.
std::string graphLogLine(const LoopSystem& s);

// Writes the log of the run so far, with its messages in the status line; afterwards the run
// screen's window starts at 0 and reaches to the end of the window logged.
void writeGraphLog(LoopSystem& s);

}  // namespace loopsim
