/*
 * Checks the wave generator, whose phase lives in the caller's Wave and moves on with each
 * nextSample call, by its first sample and by its extremes over a long run.
 */
#include "porttools/wave.h"

#include <gtest/gtest.h>

namespace porttools {
namespace {

TEST(Wave, FirstSampleIsTheMiddle) {
  Wave wave;
  WaveSample s = nextSample(wave);
  EXPECT_DOUBLE_EQ(s.value, 1.0);
  EXPECT_EQ(s.byte, 100);
  EXPECT_EQ(s.level, 10);
  EXPECT_DOUBLE_EQ(wave.phase, 0.1);
}

TEST(Wave, SamplesSpanTheFullRange) {
  Wave wave;
  // Each tracker starts beyond the far end of the expected range, so the expected extremes can
  // only come from samples.
  int lowest = 255, highest = 0, lowestLevel = 255, highestLevel = 0;
  for (int i = 0; i < 2000; ++i) {
    WaveSample s = nextSample(wave);
    lowest = std::min<int>(lowest, s.byte);
    highest = std::max<int>(highest, s.byte);
    lowestLevel = std::min<int>(lowestLevel, s.level);
    highestLevel = std::max<int>(highestLevel, s.level);
  }
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, 200);
  EXPECT_EQ(lowestLevel, 0);
  EXPECT_EQ(highestLevel, 20);
}

}  // namespace
}  // namespace porttools
