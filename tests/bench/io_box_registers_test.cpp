/*
 * Goes through the box's registers one group at a time: the 8255 ports, the timer counters, the
 * A/D and D/A converters and the box control. The tests write through the driver's port object and
 * read back the same way, or look at the box's own record of D/A writes. The groups share one
 * address path, so some tests also check that using one leaves the others as they were.
 */
#include <gtest/gtest.h>

#include "io_box_fixture.h"

using bench::BoxInputs;
using bench::DaSample;

namespace {

struct IoBoxRegisters : IoBoxFixture {};

TEST_F(IoBoxRegisters, PpiAnswersTheDetectionOnlyWhereTheBoxIs) {
  attachBox(BoxInputs{});
  EXPECT_TRUE(port.detectPpi());
  // A second port object at the address of LPT2, which SetUp set to "none".
  BoxPort nothing;
  nothing.base = 0x278;
  EXPECT_FALSE(nothing.detectPpi()) << "no port there reads 0xFF";
}

TEST_F(IoBoxRegisters, PpiPortsFollowTheControlWord) {
  BoxInputs inputs;
  inputs.portC.value = 0x81;
  attachBox(inputs);

  port.writePpi(3, 0x80);  // all outputs
  port.writePpi(1, 0x55);
  port.writePpi(2, 0xAA);
  EXPECT_EQ(port.readPpi(1), 0x55);
  EXPECT_EQ(port.readPpi(2), 0xAA);

  port.writePpi(3, 0x9B);  // all inputs
  EXPECT_EQ(port.readPpi(2), 0x81);
  port.writePpi(2, 0x00);
  EXPECT_EQ(port.readPpi(2), 0x81) << "an input port reads its lines, not the latch";

  port.writePpi(3, 0x92);  // A and B in, C out
  EXPECT_EQ(port.readPpi(2), 0x00) << "a new mode clears the output latches";
}

TEST_F(IoBoxRegisters, PortCInputsCanCount) {
  BoxInputs inputs;
  inputs.portC = bench::PortCInput{0x10, 1000};
  attachBox(inputs);
  port.writePpi(3, 0x9B);
  std::uint8_t first = port.readPpi(2);
  // At a rate of 1000 the value moves on by about 20 in this time, far from the 256 steps that
  // would bring a byte back to where it began.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_NE(port.readPpi(2), first);
}

TEST_F(IoBoxRegisters, TimerCountersReadBackLowThenHighByte) {
  attachBox(BoxInputs{});
  port.writeBoxControl(0xC1);
  struct Case {
    int control, counter, controlWord;
  } cases[] = {{3, 2, 0xB2}, {3, 0, 0x34}, {0x13, 0x11, 0x72}, {0x13, 0x10, 0x34}};
  // The top two bits of the control word name the counter: 0xB2 is counter 2, 0x72 counter 1 and
  // 0x34 counter 0. The two halves of 0x1234 differ, so swapped bytes would show.
  for (const Case& c : cases) {
    port.writeTimer(c.control, static_cast<std::uint8_t>(c.controlWord));
    port.writeCount(c.counter, 0x1234);
    EXPECT_EQ(port.readTimer(c.counter), 0x34) << "counter " << c.counter;
    EXPECT_EQ(port.readTimer(c.counter), 0x12) << "counter " << c.counter;
  }
}

TEST_F(IoBoxRegisters, AdcReadsTheVoltageOfTheSelectedChannel) {
  BoxInputs inputs;
  inputs.channels[0] = constantVolts(1.234);
  inputs.channels[1] = constantVolts(0.0005);
  inputs.channels[7] = constantVolts(5.0);
  inputs.channels[8] = constantVolts(-1.0);
  inputs.channels[16] = constantVolts(4.095);
  inputs.channels[2].wave = bench::Waveform::Da0;
  inputs.channels[3].wave = bench::Waveform::Da1;
  attachBox(inputs);
  // Channels 2 and 3 follow the D/A outputs, so these are set before anything is read.
  port.writeDac(0, 2748);
  port.writeDac(1, 17);
  struct Case {
    std::uint8_t channel;
    std::uint16_t reading;
  } cases[] = {{0, 1234}, {1, 1}, {7, 4095}, {8, 0}, {16, 4095}, {2, 2748}, {3, 17}, {17, 0}};
  // One count is one millivolt, rounded: 0.0005 V reads 1. Voltages outside the range stop at 0
  // and 4095, and channel 17, past the last one, reads 0.
  for (const Case& c : cases) EXPECT_EQ(port.readAdc(c.channel), c.reading) << "channel " << int(c.channel);
}

TEST_F(IoBoxRegisters, DaWritesGoToTheRecordWithTheirTimes) {
  attachBox(BoxInputs{});
  port.writeDac(0, 0xABC);
  port.writeDac(1, 0x123);
  port.writeDacHigh(1, 0x567);
  port.readAdc(5);  // the channel shadow joins the address; the converter is still found
  port.writeDac(0, 0xFFF);

  std::vector<DaSample> record = box->daRecord();
  ASSERT_EQ(record.size(), 4u);
  EXPECT_EQ(record[0].converter, 0);
  EXPECT_EQ(record[0].value, 0xABC);
  EXPECT_EQ(record[1].converter, 1);
  EXPECT_EQ(record[1].value, 0x123);
  EXPECT_EQ(record[2].value, 0x563) << "the fast write keeps the low nibble of the last full one";
  EXPECT_EQ(record[3].value, 0xFFF);
  // Equal times are allowed, since two writes can fall within one tick.
  for (std::size_t i = 1; i < record.size(); ++i) EXPECT_GE(record[i].time, record[i - 1].time);
}

TEST_F(IoBoxRegisters, BoxControlLeavesThePpiAddressedAndWritesNothingElse) {
  attachBox(BoxInputs{});
  port.writePpi(3, 0x80);
  port.writePpi(2, 0x5A);
  port.writeBoxControl(0xC9);
  EXPECT_EQ(port.readPpi(2), 0x5A);
  EXPECT_TRUE(box->daRecord().empty());
}

}  // namespace
