/*
 * Checks a table-driven sine generator by the values it would send at each interrupt. The rate,
 * tables and phases sit in one global generator, so tests build the tables they play and set the
 * rate before the channel, whose step is worked out from it. Each advanceDds call then moves the
 * phases on and returns a value for each sounding channel.
 */
#include <gtest/gtest.h>

#include <vector>

#include "iokasse/sine_generator.h"

namespace iokasse {
namespace {

// One turn is 10000 entries, and the extra last entry repeats the first. Values are 2048 + 1500
// cos, so entry 1250 is 3108.66, rounded to 3109.
TEST(SineGenerator, WaveTableIsACosineAroundMidScale) {
  buildWaveTable(0);
  const auto& table = sineGenerator().channels[0].table;
  ASSERT_EQ(table.size(), 10001u);
  EXPECT_EQ(table[0], 3548);
  EXPECT_EQ(table[2500], 2048);
  EXPECT_EQ(table[5000], 548);
  EXPECT_EQ(table[7500], 2048);
  EXPECT_EQ(table[10000], 3548);
  EXPECT_EQ(table[1250], 3109);  // 1500 cos(pi/4) = 1060.66
}

// The step is frequency * 10000 / rate: 1001 * 10000 / 20000 = 500.5, which becomes 501.
TEST(SineGenerator, StepIsTheFrequencyScaledByTableOverRate) {
  setDdsRate(10000);
  setDdsChannel(0, 100, DdsMode::Continuous);
  EXPECT_EQ(sineGenerator().channels[0].step, 100);
  setDdsRate(20000);
  setDdsFrequency(0, 1001);
  EXPECT_EQ(sineGenerator().channels[0].step, 501);  // 500.5 rounds away from zero
}

TEST(SineGenerator, HundredHertzRepeatsEveryHundredInterrupts) {
  setDdsRate(10000);
  buildWaveTable(0);
  buildWaveTable(1);
  setDdsChannel(0, 100, DdsMode::Continuous);
  setDdsChannel(1, 1000, DdsMode::Continuous);
  std::vector<std::uint16_t> da0, da1;
  for (int i = 0; i < 300; ++i) {
    DdsOutputs out = advanceDds();
    ASSERT_TRUE(out.da0 && out.da1);
    da0.push_back(*out.da0);
    da1.push_back(*out.da1);
  }
  EXPECT_EQ(da0[0], sineGenerator().channels[0].table[100]) << "the phase moves before the output";
  // A step of 100 goes round the table in 100 interrupts, a step of 1000 in 10. The loops stop
  // short of 300 by one period to keep the later index in range.
  for (int i = 0; i < 200; ++i) EXPECT_EQ(da0[i], da0[i + 100]) << i;
  for (int i = 0; i < 290; ++i) EXPECT_EQ(da1[i], da1[i + 10]) << i;
  // Guards against a constant output, which would also pass as periodic.
  EXPECT_NE(da0[0], da0[50]);
}

// Pairs that send the same wave. The cosine is even: a frequency below zero sends what the same
// frequency above zero sends. A step of a table length and more goes round the table more than once
// an interrupt: up to the largest step it sends what its remainder sends.
TEST(SineGenerator, FrequenciesThatSendTheSameWave) {
  setDdsRate(10000);
  buildWaveTable(0);
  buildWaveTable(1);
  const struct {
    int frequency0, frequency1;
  } cases[] = {{10, -10},     {110, -110},   {1000, -1000}, {2500, -2500},
               {13000, -13000}, {55537, 5537}, {56000, 6000}, {65535, 5535}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frequency0);
    setDdsChannel(0, c.frequency0, DdsMode::Continuous);
    setDdsChannel(1, c.frequency1, DdsMode::Continuous);
    int differing = 0;
    // 55537 shares no factor with the table length, so its phase needs 10000 interrupts to return;
    // 20000 cover that twice.
    for (int i = 0; i < 20000; ++i) {
      DdsOutputs out = advanceDds();
      ASSERT_TRUE(out.da0 && out.da1);
      differing += *out.da0 != *out.da1;
    }
    EXPECT_EQ(differing, 0);
  }
}

TEST(SineGenerator, FrequenciesWhoseStepIsNoSixteenBitCountCannotBeMade) {
  setDdsRate(10000);
  const struct {
    int frequency;
    bool made;
  } cases[] = {{65535, true}, {65536, false}, {-65535, true}, {-65536, false}, {0, true}};
  for (const auto& c : cases) EXPECT_EQ(ddsCanMake(1, c.frequency), c.made) << c.frequency;
  setDdsRate(20000);
  // 131000 * 10000 / 20000 = 65500, which still fits in sixteen bits.
  EXPECT_TRUE(ddsCanMake(1, 131000)) << "half the step at twice the rate";
}

// The fourth interrupt brings the phase to 10000, which wraps to 0; the channel then turns silent
// without sending, so three values go out.
TEST(SineGenerator, OnePeriodFallsSilentAndSilentChannelsSendNothing) {
  setDdsRate(10000);
  buildWaveTable(0);
  setDdsChannel(0, 2500, DdsMode::OnePeriod);
  setDdsChannel(1, 100, DdsMode::Silent);
  int sent = 0;
  for (int i = 0; i < 10; ++i) {
    DdsOutputs out = advanceDds();
    EXPECT_FALSE(out.da1);
    if (out.da0) ++sent;
  }
  EXPECT_EQ(sent, 3) << "phases 2500, 5000, 7500; the wrap to 0 ends the period";
  EXPECT_EQ(sineGenerator().channels[0].mode, DdsMode::Silent);
}

}  // namespace
}  // namespace iokasse
