#include "ports/parallel_port.h"

#include <gtest/gtest.h>

#include "fake_lines.h"

using namespace ports;

namespace {

struct ParallelFixture : ::testing::Test {
  FakeParallelWire wire;
  int interrupts = 0;
  // Declared last, since its constructor uses wire and its callback counts in interrupts.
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
  // Bits 0 to 2 read as ones and bit 7 is BUSY inverted: with every pin low that is 0x80 | 0x07 =
  // 0x87, and BUSY high takes bit 7 away.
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
  // Before the first write the inverted outputs are high and INIT is low, as for a register of 0.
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

// The status and control bits as the PC's printer adapter numbers them, written here as numbers:
// a name in the headers that points at the wrong bit or pin cannot agree with itself.
TEST_F(ParallelFixture, StatusBitsAreTheAdaptersWithBusyInverted) {
  struct Case {
    const char* line;
    std::uint8_t pin;          // the line's name for the pin, driven high alone
    std::uint8_t statusBit;    // the port's name for its bit
    std::uint8_t status;       // what the status register reads
  };
  const Case cases[] = {
      {"BUSY, bit 7, inverted", statusPin::busy, lptStatus::notBusy, 0x07},
      {"ACK, bit 6", statusPin::ack, lptStatus::ack, 0xC7},
      {"PAPER END, bit 5", statusPin::paperEnd, lptStatus::paperEnd, 0xA7},
      {"SELECT, bit 4", statusPin::select, lptStatus::select, 0x97},
      {"ERROR, bit 3", statusPin::error, lptStatus::error, 0x8F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    wire.statusPins = c.pin;
    std::uint8_t status = port.read(lptReg::status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(status ^ 0x87, c.statusBit) << "the name is the bit that the pin moves";
  }
}

TEST_F(ParallelFixture, ControlBitsAreTheAdaptersWithStrobeAutoFeedAndSelectInInverted) {
  struct Case {
    const char* line;
    std::uint8_t bit;   // the port's name for its control bit
    std::uint8_t pin;   // the line's name for the pin it moves
    std::uint8_t pins;  // the pins with that bit set alone
  };
  const Case cases[] = {
      {"STROBE, bit 0, inverted", lptControl::strobe, controlPin::strobe, 0x0A},
      {"AUTO FEED, bit 1, inverted", lptControl::autoFeed, controlPin::autoFeed, 0x09},
      {"INIT, bit 2", lptControl::init, controlPin::init, 0x0F},
      {"SELECT IN, bit 3, inverted", lptControl::selectIn, controlPin::selectIn, 0x03},
      {"IRQ enable, bit 4, no pin", lptControl::irqEnable, 0x00, 0x0B},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    port.write(lptReg::control, 0x00);
    EXPECT_EQ(wire.controlPins, 0x0B) << "cleared bits leave the inverted pins high";
    port.write(lptReg::control, c.bit);
    EXPECT_EQ(wire.controlPins, c.pins);
    EXPECT_EQ(wire.controlPins ^ 0x0B, c.pin);
    EXPECT_EQ(port.read(lptReg::control), 0xC0 | c.bit);
  }
  port.write(lptReg::control, 0x10);
  EXPECT_TRUE(port.ackEdge());
}

}  // namespace
