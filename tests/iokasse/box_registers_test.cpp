/*
 * Checks the exact traffic between driver and box, register by register. Each call is made on a
 * fake line whose log is compared as text, so the order of data bytes and strobes counts as much
 * as their values. Reads are answered from nibbles queued before the call. The last test follows
 * the interrupt enable bit through such accesses.
 */
#include <gtest/gtest.h>

#include <functional>

#include "box_line_fake.h"
#include "iokasse/box_driver.h"

namespace iokasse {
namespace {

class BoxRegisters : public BoxTest {
 protected:
  void SetUp() override {
    BoxTest::SetUp();
    // Must follow the base set-up, which clears the port that attachBox sets.
    attachBox(1, wire);
  }
  // As a member it outlives TearDown, where the ports are shut down, so the fake line's reference
  // to it stays valid until then.
  BoxWire wire;
};

// A full converter write sends 0xABC as two overlapping bytes: the low eight bits, BC, then the
// upper eight, AB.
TEST_F(BoxRegisters, WritesFollowTheirStrobeSequences) {
  struct Case {
    const char* name;
    std::function<void()> write;
    const char* log;
  } cases[] = {
      {"8255 port B", [] { writePpi(ppiReg::portB, 0x5A); }, "D41 C01 C00 C0A D5A C08 C00"},
      {"timer B control", [] { writeTimer(timerReg::controlB, 0x72); }, "D33 C01 C00 C0A D72 C08 C00"},
      {"channel", [] { selectChannel(3); }, "D03 C01 C00"},
      {"DA0 in full", [] { writeDac0(0xABC); }, "D63 C01 C00 DBC C02 C00 DAB C08 C00"},
      {"DA1 upper bits", [] { writeDac1High(0xABC); }, "D83 C01 C00 DAB C08 C00"},
      {"box control", [] { writeBoxControl(0xE8); }, "DA3 C01 C00 C02 DE8 C00 D43 C01 C00"},
  };
  for (const Case& c : cases) {
    // The channel shows up in the low bits of addresses such as D63 and D83.
    boxDriver().channel = 3;
    c.write();
    EXPECT_EQ(wire.takeLog(), c.log) << c.name;
  }
}

TEST_F(BoxRegisters, ReadsAssembleTheirNibblesInOrder) {
  struct Case {
    const char* name;
    std::function<unsigned()> read;
    std::uint16_t sent;  // as queued: two nibbles low first, or three high first for the converter
    bool sample;
    const char* log;
    unsigned value;
  } cases[] = {
      {"8255 port C", [] { return readPpi(ppiReg::portC); }, 0x37, false, "D42 C01 C06 R C04 R C00", 0x37},
      {"timer counter", [] { return readTimer(timerReg::counter2); }, 0xC5, false,
       "D22 C01 D22 C00 C06 R C04 R C00", 0xC5},
      {"box status", [] { return readBoxStatus(); }, 0x9E, false, "D82 C01 C06 R C04 R C00", 0x9E},
      {"converter", [] { return readAdc(2); }, 0xA5C, true, "D02 C01 C06 R C04 R C06 R C00", 0xA5C},
      // Only PAPER END and SELECT of the second read count, as bits 5 and 4.
      {"prescaler", [] { return readPrescaler(); }, 0xF9, false, "D62 C01 C00 C06 R C04 R C00", 0x39},
  };
  for (const Case& c : cases) {
    boxDriver().channel = 2;
    // The byte 0x37 is queued as 7, 3, but the sample 0xA5C as A, 5, C. For the prescaler 0xF9
    // gives 9 and F; two bits of F remain as 0x30, making 0x39.
    c.sample ? wire.queueSample(c.sent) : wire.queueByte(static_cast<std::uint8_t>(c.sent));
    EXPECT_EQ(c.read(), c.value) << c.name;
    EXPECT_EQ(wire.takeLog(), c.log) << c.name;
  }
}

TEST_F(BoxRegisters, TheInterruptEnableSurvivesAllButAn8255Write) {
  // The bit is set in the driver's copy, and the checks read the port to see that each access
  // writes it back.
  boxDriver().irqEnable = 0x10;
  wire.queueSample(0x123);
  EXPECT_EQ(readAdc(0), 0x123);
  EXPECT_EQ(ports::readPort(0x37A) & 0x10, 0x10);
  writeTimer(timerReg::control, 0x34);
  EXPECT_EQ(ports::readPort(0x37A) & 0x10, 0x10) << "a timer write keeps it";
  writePpi(ppiReg::control, 0x92);
  EXPECT_EQ(ports::readPort(0x37A) & 0x10, 0) << "an 8255 write turns it off";
  EXPECT_EQ(boxDriver().irqEnable.load(), 0);
}

}  // namespace
}  // namespace iokasse
