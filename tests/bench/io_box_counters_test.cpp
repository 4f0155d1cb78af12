/*
 * Feeds the simulated box pulses of a known shape and checks what the driver works out from its
 * counters: a frequency over a gate, a running count and the time between two edges. A test
 * attaches its box first and then calls the driver; two tests also look at the raw counters behind
 * a result. The expected values rest on a 4 MHz clock, so that 10 ms is 40,000 ticks.
 */
#include <gtest/gtest.h>

#include <thread>

#include "io_box_fixture.h"

using bench::BoxInputs;
using bench::PulseInput;
using namespace std::chrono_literals;

namespace {

struct IoBoxCounters : IoBoxFixture {
  void attachPulses(PulseInput pulse) {
    BoxInputs inputs;
    inputs.pulse = pulse;
    attachBox(inputs);
  }
};

TEST_F(IoBoxCounters, FrequencyCountsEveryPulseOfTheGate) {
  struct Case {
    double frequency;
    std::uint16_t gate;
    double reading;
    bool overflow;
  } cases[] = {
      {500'000, 10, 500'000, false},        // 5000 pulses: 78 through the prescaler and 8 left in it
      {7000, 100, 7000, false},
      {333.3, 30, 333.3333, false},         // 10 pulses in 30 ms
      {0, 10, 0, false},
      {415'000'000, 10, 415'000'000, true},  // counter 2 down below 0x0400
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frequency);
    // A new box for each case, so that no count is left over from the case before.
    attachPulses(PulseInput{c.frequency, 0.5, -1});
    std::optional<BoxPort::Reading> r = port.measureFrequency(c.gate);
    ASSERT_TRUE(r);
    // 415 MHz for 10 ms is 4,150,000 pulses, or 64,843 after the division by 64. That takes
    // counter 2 down to 692, below 0x0400 (1024), and the value is then not compared.
    if (!c.overflow) {
      EXPECT_NEAR(r->value, c.reading, 1e-3);
    }
    EXPECT_EQ(r->overflow, c.overflow);
  }
}

TEST_F(IoBoxCounters, FrequencyGateIsFoundEvenWhenThePcLooksLate) {
  attachPulses(PulseInput{500'000, 0.5, -1});
  port.writeBoxControl(0xC1);
  for (std::uint8_t word : {0x34, 0x72, 0xB2}) port.writeTimer(3, word);
  // 4000 ticks make 1 ms and ten of those the 10 ms gate. Counter 2 starts at its top and goes
  // down by one for every 64 pulses.
  port.writeCount(0, 4000);
  port.writeCount(1, 10);
  port.writeCount(2, 0xFFFF);
  port.writeBoxControl(0x49);
  port.writeBoxControl(0xF9);
  std::this_thread::sleep_for(30ms);  // the whole gate goes by unseen
  EXPECT_FALSE(port.statusBit(3)) << "the gate shows as opened once";
  EXPECT_TRUE(port.statusBit(3));
  port.writeBoxControl(0xC9);
  std::uint8_t p = port.readPrescaler();
  std::uint16_t count = port.readCount(2);
  EXPECT_EQ(64 * (65535 - count) + p, 5000);
}

TEST_F(IoBoxCounters, CounterRunsOnFromItsStart) {
  attachPulses(PulseInput{100'000, 0.5, -1});
  port.startCounting();
  BoxPort::Reading first = port.readCountedPulses();
  std::this_thread::sleep_for(20ms);
  BoxPort::Reading later = port.readCountedPulses();
  // 20 ms should bring 2000 pulses. The upper bound allows the host two seconds of delay.
  EXPECT_GE(later.value - first.value, 1900);  // 100 pulses a millisecond
  EXPECT_LT(later.value - first.value, 200'000);
  EXPECT_FALSE(later.overflow);
}

TEST_F(IoBoxCounters, PeriodAndPulseWidthAreTimedOnTheFourMegahertzClock) {
  struct Case {
    PulseInput pulse;
    bool phase;
    std::uint16_t reference;
    double seconds;
  } cases[] = {
      {{1 / 0.00375, 0.5, -1}, false, 10000, 0.00375},   // 15 000 ticks: counter 1 at 65534, counter 0 at 5000
      {{1000, 0.5, -1}, false, 10000, 0.001},
      {{1000, 0.3, -1}, true, 1000, 0.0003},            // to the falling edge
      {{1000, 0.5, 0.00025}, true, 1000, 0.00025},      // to a second edge of its own
      {{10, 0.5, -1}, false, 1000, 0.1},                // 400 passes of counter 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    attachPulses(c.pulse);
    std::optional<double> t = port.measureInterval(c.reference, c.phase);
    ASSERT_TRUE(t);
    EXPECT_DOUBLE_EQ(*t, c.seconds);
  }
}

TEST_F(IoBoxCounters, PeriodCountersHoldWhatTheDriverComputesFrom) {
  attachPulses(PulseInput{1 / 0.00375, 0.5, -1});
  ASSERT_TRUE(port.measureInterval(10000, false));
  EXPECT_EQ(port.readCount(0x11), 65534);
  EXPECT_EQ(port.readCount(0x10), 5000);
}

TEST_F(IoBoxCounters, WithoutPulsesTheTimingWaitsForAnEdge) {
  attachPulses(PulseInput{});
  EXPECT_FALSE(port.measureInterval(10000, false));
  EXPECT_FALSE(port.measureInterval(1000, true));
}

}  // namespace
