#pragma once
// The simulator's small reading memory of request mode: the three newest readings and an
// end-of-memory frame that a dump sends last.
#include <array>
#include <optional>

#include "meter/meter_frame.h"

namespace meter {

struct MeterMemory {
  std::array<MeterFrame, 4> slots;  // slot n is slots[n - 1]
  int newest = 0;                   // slot of the newest reading, 0 when empty
  std::optional<int> dumpNext;      // slot last sent by a pending dump (0 before the first)
};

void clearMemory(MeterMemory& memory);
void storeReading(MeterMemory& memory, const MeterFrame& frame);
const MeterFrame& newestReading(const MeterMemory& memory);

// "M" asks for a dump, sent in the next pass: slots 1 to newest + 1, oldest first.
void requestDump(MeterMemory& memory);
bool dumpPending(const MeterMemory& memory);
// The next frame of a pending dump; the dump is over after the slot behind the newest.
const MeterFrame& takeDumpFrame(MeterMemory& memory);

}  // namespace meter
