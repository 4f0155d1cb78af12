#include "ports/parallel_port.h"

#include <gtest/gtest.h>

#include "fake_lines.h"

using namespace ports;

namespace {

struct ParallelFixture : ::testing::Test {
  FakeParallelWire wire;
  int interrupts = 0;
  ParallelPort port{std::make_unique<FakeParallelLine>(wire), [this] { ++interrupts; }};
};

TEST_F(ParallelFixture, DataReadsBackWhatWasWritten) {
  port.write(lptReg::data, 0xA5);
  EXPECT_EQ(wire.data, 0xA5);
  EXPECT_EQ(port.read(lptReg::data), 0xA5);
}

TEST_F(ParallelFixture, StatusReadsPinsWithBusyInverted) {
  struct Case {
    std::uint8_t pins;
    std::uint8_t status;
  };
  const Case cases[] = {
      {statusPin::all, 0x7F},  // nothing connected: every input pulled high
      {0x00, 0x87},
      {statusPin::busy, 0x07},
      {statusPin::ack | statusPin::error, 0xCF},
  };
  for (const Case& c : cases) {
    wire.statusPins = c.pins;
    EXPECT_EQ(port.read(lptReg::status), c.status) << int(c.pins);
  }
}

TEST_F(ParallelFixture, ControlDrivesStrobeAutoFeedAndSelectInInverted) {
  EXPECT_EQ(wire.controlPins, controlPin::strobe | controlPin::autoFeed | controlPin::selectIn);
  port.write(lptReg::control, lptControl::strobe | lptControl::init);
  EXPECT_EQ(wire.controlPins, controlPin::autoFeed | controlPin::init | controlPin::selectIn);
  EXPECT_EQ(port.read(lptReg::control) & 0x3F, lptControl::strobe | lptControl::init);
}

TEST_F(ParallelFixture, AckEdgeInterruptsOnlyWithTheEnableBit) {
  EXPECT_FALSE(port.ackEdge());
  EXPECT_EQ(interrupts, 0);
  port.write(lptReg::control, lptControl::irqEnable);
  EXPECT_TRUE(port.ackEdge());
  EXPECT_EQ(interrupts, 1);
}

}  // namespace
