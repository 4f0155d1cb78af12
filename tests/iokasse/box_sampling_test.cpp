/*
 * Checks the starting and stopping of sampling by comparing the traffic on a pretend line and the
 * interrupt masks with expected values. The string builders spell out one register write as the
 * fake logs it, with D for a data byte and C for a control byte. The fixture attaches the line and
 * sets interrupt 7 before a test starts sampling.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "box_line_fake.h"
#include "iokasse/box_driver.h"
#include "ports/interrupt_controller.h"

namespace iokasse {
namespace {

std::string hex(std::uint8_t v) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", v);
  return text;
}

std::string timerWrite(std::uint8_t reg, std::uint8_t value) {
  return "D" + hex(0x20 + reg) + " C01 C00 C0A D" + hex(value) + " C08 C00";
}

std::string boxControlWrite(std::uint8_t value) { return "DA0 C01 C00 C02 D" + hex(value) + " C00 D40 C01 C00"; }

class Sampling : public BoxTest {
 protected:
  void SetUp() override {
    BoxTest::SetUp();
    attachBox(1, wire);
    boxDriver().irq = 7;
  }
  BoxWire wire;
};

TEST_F(Sampling, Rate8000ProgramsCounter0WithFAThen00AndUnmasksTheLine) {
  ports::writePort(ports::pic::masterMask, 0xB8);
  startSampling(8000);
  // The count for 8000 is 250, or 0x00FA, so counter 0 gets FA and then 00, low byte first.
  EXPECT_EQ(wire.takeLog(), boxControlWrite(0xC1) + " " + timerWrite(3, 0x74) + " " + timerWrite(1, 0x02) + " " +
                                timerWrite(1, 0x00) + " " + timerWrite(3, 0x34) + " " + timerWrite(0, 0xFA) + " " +
                                timerWrite(0, 0x00) + " " + boxControlWrite(0xE8));
  EXPECT_EQ(ports::readPort(0x37A) & 0x10, 0x10);
  // 0xB8 becomes 0x38, so only bit 7, the mask of interrupt 7, is cleared.
  EXPECT_EQ(ports::readPort(ports::pic::masterMask), 0x38);
}

TEST_F(Sampling, An8255WriteWhileSamplingTurnsThePortInterruptOffUntilTheNextStart) {
  startSampling(20000);
  writePpi(ppiReg::portB, 0);
  EXPECT_EQ(ports::readPort(0x37A) & 0x10, 0);
  startSampling(20000);
  EXPECT_EQ(ports::readPort(0x37A) & 0x10, 0x10);
}

TEST_F(Sampling, StopMasksTheLineAndLeavesTheSystemTimerRunning) {
  ports::writePort(ports::pic::masterMask, 0x39);
  ports::writePort(ports::pic::slaveMask, 0x8F);
  startSampling(20000);
  // Drops the start's traffic so that the next log holds the stop alone.
  wire.takeLog();
  stopSampling();
  EXPECT_EQ(wire.takeLog(), timerWrite(0x13, 0x72) + " " + boxControlWrite(0xC9));
  EXPECT_EQ(ports::readPort(0x37A) & 0x10, 0);
  // 0x39 becomes 0xB8: bit 7 is set for the box and bit 0 is cleared for the system timer.
  EXPECT_EQ(ports::readPort(ports::pic::masterMask), 0xB8);
  EXPECT_EQ(ports::readPort(ports::pic::slaveMask), 0x8E);
  EXPECT_EQ(ports::getInterruptVector(0x0F), &boxInterrupt);
}

TEST_F(Sampling, ReleaseGivesBackTheVectorFoundBeforeTheFirstChange) {
  static auto earlier = [] {};
  ports::setInterruptVector(0x0F, earlier);
  stopSampling();
  takeVector([] {});
  releaseBox();
  EXPECT_EQ(ports::getInterruptVector(0x0F), +earlier);
}

// 2,000,000 / 8000 is 250, and 65535 gives 30.5, rounded to 31. A rate of 30 would need 66667, too
// much for 16 bits, so 30 and 0 get the count of 31.
TEST(SamplingCount, HalfTheTimerClockOverTheRateWithSlowRatesKeptProgrammable) {
  const struct {
    std::uint16_t rate, count;
  } cases[] = {{8000, 250}, {20000, 100}, {65535, 31}, {31, 64516}, {30, 64516}, {0, 64516}};
  for (auto c : cases) EXPECT_EQ(samplingCount(c.rate), c.count) << c.rate;
}

}  // namespace
}  // namespace iokasse
