/*
 * Checks the arithmetic that turns raw counter values into pulses, frequency, time and humidity,
 * and the keys that change the gate time. Plain values go in and come out, without a box.
 */
#include <gtest/gtest.h>

#include "iokasse/counter_readings.h"

namespace iokasse {
namespace {

// 5000 pulses left the counter at 65535 - 78 with 8 in the prescaler.
constexpr PulseCounter fiveThousandPulses{static_cast<std::uint8_t>((65535 - 78) & 0xFF),
                                          static_cast<std::uint8_t>((65535 - 78) >> 8), 8};

TEST(CounterReadings, PulsesOverAGateGiveTheFrequency) {
  // The counter runs down from 65535 and one of its counts is 64 pulses: 78 * 64 + 8 = 5000.
  EXPECT_EQ(pulsesCounted(fiveThousandPulses), 5000);
  EXPECT_DOUBLE_EQ(frequencyOverGate(fiveThousandPulses, 10), 500'000);
  EXPECT_DOUBLE_EQ(frequencyOverGate(fiveThousandPulses, 1000), 5000);
  EXPECT_EQ(pulsesCounted(PulseCounter{0xFF, 0xFF, 0}), 0);
}

TEST(CounterReadings, PeriodFromCompletedCyclesAndTheRunningOne) {
  // One completed cycle of 10000 ticks plus the 5000 already run of the next makes 15000, which at
  // 4,000,000 ticks a second is 0.00375 s.
  std::int32_t ticks = intervalTicks(65534, 5000, 10000);
  EXPECT_EQ(ticks, 15000);
  double seconds = ticksToSeconds(ticks);
  EXPECT_DOUBLE_EQ(seconds, 0.00375);
  EXPECT_NEAR(1 / seconds, 266.6667, 0.00005);
  // The phase meter's reference of 4000 over many cycles stays inside 32 bits.
  EXPECT_EQ(intervalTicks(0, 0, 4000), 65535 * 4000 + 4000);
}

TEST(CounterReadings, GateKeysStepToRoundValuesWithinLimits) {
  struct Case {
    int gate;
    GateKey key;
    int stepped;
  };
  // The gate is first cut down to a multiple of the step, 10 or 100, then moved and kept within 10
  // to 10000. So 25 goes down to 10 by way of 20.
  const Case cases[] = {
      {10, GateKey::Up, 20},       {15, GateKey::Up, 20},        {10, GateKey::Down, 10},
      {25, GateKey::Down, 10},     {35, GateKey::Down, 20},      {9990, GateKey::PgUp, 10000},
      {10000, GateKey::PgUp, 10000}, {150, GateKey::PgDn, 10},   {250, GateKey::PgDn, 100},
      {10000, GateKey::Up, 10000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(steppedGate(c.gate, c.key), c.stepped) << c.gate << " key " << static_cast<int>(c.key);
  }
}

TEST(CounterReadings, HumidityFromTheSensorFrequency) {
  struct Case {
    double hertz;
    int percent;
  };
  // The percentage is (8000 - hertz) / 20, kept within 1 to 100: 6979.6 gives 51.02, shown as 51.
  const Case cases[] = {{7000, 50}, {7990, 1}, {9000, 1}, {8000, 1}, {6000, 100}, {5000, 100}, {6979.6, 51}};
  for (const Case& c : cases) EXPECT_EQ(humidityPercent(c.hertz), c.percent) << c.hertz;
}

}  // namespace
}  // namespace iokasse
