#include "meter/meter_memory.h"

namespace meter {

void clearMemory(MeterMemory& memory) {
  memory.slots.fill(endOfMemoryFrame());
  memory.newest = 0;
  memory.dumpNext.reset();
}

void storeReading(MeterMemory& memory, const MeterFrame& frame) {
  if (memory.newest < 3) ++memory.newest;
  // Shifted on every reading once three are held; the copy of slot 3 into slot 2 comes before
  // the store, so the memory holds r2, E, r3 after the third reading and settles from the fifth.
  if (memory.newest == 3) {
    memory.slots[0] = memory.slots[1];
    memory.slots[1] = memory.slots[2];
  }
  memory.slots[memory.newest - 1] = frame;
}

const MeterFrame& newestReading(const MeterMemory& memory) {
  return memory.slots[memory.newest > 0 ? memory.newest - 1 : 0];
}

void requestDump(MeterMemory& memory) { memory.dumpNext = 0; }

bool dumpPending(const MeterMemory& memory) { return memory.dumpNext && *memory.dumpNext <= memory.newest; }

const MeterFrame& takeDumpFrame(MeterMemory& memory) {
  int slot = ++*memory.dumpNext;
  if (slot == memory.newest + 1) memory.dumpNext.reset();
  return memory.slots[slot - 1];
}

}  // namespace meter
