/*
 * Checks the meter's four-slot memory and the dump that reads it out. Storing a reading shifts the
 * slots and keeps end marks in the unused ones. A dump is first requested and then taken frame by
 * frame until an end mark has been sent. Clearing fills the slots with end marks and cancels a
 * pending dump.
 */
#include "meter/meter_memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace meter {
namespace {

const MeterFrame E = endOfMemoryFrame();

// Short stand-alone names are enough, since the memory moves frames around without their content
// mattering to these tests.
MeterFrame reading(int n) { return "r" + std::to_string(n); }

std::vector<MeterFrame> slots(const MeterMemory& m) { return {m.slots.begin(), m.slots.end()}; }

// Empties the dump, so a second call returns nothing until a new request is made.
std::vector<MeterFrame> dump(MeterMemory& m) {
  std::vector<MeterFrame> sent;
  while (dumpPending(m)) sent.push_back(takeDumpFrame(m));
  return sent;
}

TEST(MeterMemory, SlotsAfterEachOfTheFirstReadings) {
  MeterMemory m;
  clearMemory(m);
  EXPECT_EQ(slots(m), (std::vector<MeterFrame>{E, E, E, E}));
  // From the third reading on, the newest stands in the third slot and the fourth stays an end
  // mark. After r3 and r4 there is also an end mark in front of or between the readings; from r5
  // on, the three newest stand in a row.
  const std::vector<std::vector<MeterFrame>> expected = {
      {reading(1), E, E, E},
      {reading(1), reading(2), E, E},
      {reading(2), E, reading(3), E},
      {E, reading(3), reading(4), E},
      {reading(3), reading(4), reading(5), E},
      {reading(4), reading(5), reading(6), E},
  };
  for (int n = 1; n <= 6; ++n) {
    storeReading(m, reading(n));
    EXPECT_EQ(slots(m), expected[n - 1]) << "after r" << n;
    EXPECT_EQ(newestReading(m), reading(n));
  }
}

TEST(MeterMemory, DumpAfterFifthReadingSendsThreeNewestAndEnd) {
  MeterMemory m;
  clearMemory(m);
  for (int n = 1; n <= 4; ++n) storeReading(m, reading(n));
  requestDump(m);
  // Stored after the request but before the first frame is taken, so r5 is part of the dump: the
  // slots then hold r3, r4, r5 and the end mark.
  storeReading(m, reading(5));
  EXPECT_EQ(dump(m), (std::vector<MeterFrame>{reading(3), reading(4), reading(5), E}));
  EXPECT_FALSE(dumpPending(m));
}

TEST(MeterMemory, DumpOfOneReadingEndsAfterIt) {
  MeterMemory m;
  clearMemory(m);
  requestDump(m);
  storeReading(m, reading(1));
  // Three slots hold end marks here, but the dump stops after sending the first.
  EXPECT_EQ(dump(m), (std::vector<MeterFrame>{reading(1), E}));
}

TEST(MeterMemory, ClearEndsPendingDump) {
  MeterMemory m;
  clearMemory(m);
  storeReading(m, reading(1));
  requestDump(m);
  clearMemory(m);
  EXPECT_FALSE(dumpPending(m));
  EXPECT_EQ(m.newest, 0);
}

}  // namespace
}  // namespace meter
