#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "measim/measuring_pass.h"
#include "pass_fixture.h"

namespace measim {
namespace {

TEST(LevelGenerator, DefaultsGiveTheShortDemonstrationStaircase) {
  Parameters p = defaultsAfterDialog();
  auto pass = std::make_unique<MeasuringPass>();
  generateLevel(p, *pass);
  EXPECT_EQ(pass->samples, 15);
  EXPECT_DOUBLE_EQ(p.processConstant, 3.2);
  std::vector<double> want = {0, 16, 16, 16, 16, 16, 32, 32, 32, 32, 32, 16, 16, 16, 16};
  EXPECT_EQ(valuesOf(pass->actualLevel), want);
  EXPECT_TRUE(pass->actualLevel.hasStart);
  EXPECT_EQ(pass->actualLevel.values[0], 0);
  EXPECT_EQ(valuesOf(pass->maxLevel), std::vector<double>(15, 31.0));
}

TEST(LevelGenerator, TablesHoldTimeAndTravelledPositionWithEndMarkers) {
  Parameters p = defaultsAfterDialog();
  p.sampleTime = 0.5;
  auto pass = std::make_unique<MeasuringPass>();
  generateLevel(p, *pass);
  // K doubles with T halved, so the level is the same staircase and the position moves half as far.
  std::vector<double> levels = valuesOf(pass->actualLevel);
  ASSERT_EQ(levels.size(), 15u);
  double position = 0;
  for (int n = 0; n < 15; ++n) {
    EXPECT_DOUBLE_EQ(pass->time[n], 0.5 * n) << n;
    EXPECT_DOUBLE_EQ(pass->position[n], position) << n;
    // The level of the next sample is what the disc turns at until then.
    if (n + 1 < 15) position += levels[n + 1] * 0.5;
  }
  EXPECT_EQ(pass->time[15], endMarker);
  EXPECT_EQ(pass->position[15], endMarker);
}

TEST(LevelGenerator, RampNotAMultipleOfTheStepPeaksAboveTheRange) {
  // R = 7, S = 3: changes at 0, 3, 6 rise by 32 * 3 / 7; the fall starts at the change at 9.
  Parameters p = defaultsAfterDialog();
  p.rampLength = 7;
  p.stepSamples = 3;
  auto pass = std::make_unique<MeasuringPass>();
  generateLevel(p, *pass);
  EXPECT_EQ(pass->samples, 11);
  std::vector<double> levels = valuesOf(pass->actualLevel);
  ASSERT_EQ(levels.size(), 11u);
  const double step = 32.0 * 3 / 7;
  const double want[] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 2};
  for (int n = 0; n < 11; ++n) EXPECT_NEAR(levels[n], want[n] * step, 1e-9) << n;
}

}  // namespace
}  // namespace measim
