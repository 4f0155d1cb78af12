/*
 * Checks the belt's speed as a small state machine. pollPower reads the power switch and picks the
 * phase, and changeSpeed then multiplies the delay by that phase's factor until a threshold ends
 * it. A larger delay means a slower belt. The expected numbers follow from rounding the delay to a
 * whole number after each step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "belt/belt_speed.h"

namespace belt {
namespace {

// Delays after each speed change, starting from a poll with the given power.
std::vector<int> delaysAfter(const ModelParameters& p, BeltSpeed speed, bool powerOn, int changes) {
  // The poll comes first because it selects the phase. The speed is a copy, so a test that needs
  // the final state has to step its own.
  pollPower(speed, powerOn, p);
  std::vector<int> delays;
  for (int i = 0; i < changes; ++i) {
    changeSpeed(speed, p);
    delays.push_back(speed.delay);
  }
  return delays;
}

TEST(BeltSpeed, Model2SpeedsUpTo99AtThe198thStepThenRunsAtMinimum) {
  ModelParameters p = presetParameters(2);
  BeltSpeed speed{MotionState::Stopped, p.defaultDelay};
  pollPower(speed, true, p);
  EXPECT_EQ(speed.state, MotionState::Accelerating);
  EXPECT_EQ(speed.delay, 2000);

  std::vector<int> delays;
  // The limit of 1000 keeps a phase that never ends from hanging the test.
  while (speed.state == MotionState::Accelerating && delays.size() < 1000) {
    changeSpeed(speed, p);
    delays.push_back(speed.delay);
  }
  // The count depends on rounding: an unrounded 2000 x 0.985^n would first fall below 100 at step
  // 199.
  ASSERT_EQ(delays.size(), 198u);
  EXPECT_EQ(delays[0], 1970);
  EXPECT_EQ(delays[1], 1940);  // 1940.45
  EXPECT_EQ(delays[196], 100) << "100 x 0.985 = 98.5 rounds to 99, below the threshold";
  EXPECT_EQ(speed.state, MotionState::Steady);
  EXPECT_EQ(speed.delay, 0);
}

// The poll lifts the delay from 0 to 100, since 0 times any factor would stay 0. Then 100 x 1.2 =
// 120, 144, 172.8 gives 173 and 207.6 gives 208. Step 16 reaches 1856, still within the stop delay
// of 2000; step 17 gives 2227 and stops the belt.
TEST(BeltSpeed, Model2SlowsDownFrom100AndStopsAtThe17thStep) {
  ModelParameters p = presetParameters(2);
  std::vector<int> delays = delaysAfter(p, BeltSpeed{MotionState::Steady, 0}, false, 17);
  EXPECT_EQ((std::vector<int>(delays.begin(), delays.begin() + 4)), (std::vector<int>{120, 144, 173, 208}));
  EXPECT_EQ(delays.back(), 2227);
  EXPECT_LE(delays[15], 2000);

  // Same run again, this time to see the state on both sides of the last step.
  BeltSpeed speed{MotionState::Steady, 0};
  pollPower(speed, false, p);
  for (int i = 0; i < 16; ++i) changeSpeed(speed, p);
  EXPECT_EQ(speed.state, MotionState::Decelerating);
  changeSpeed(speed, p);
  EXPECT_EQ(speed.state, MotionState::Stopped);
  changeSpeed(speed, p);
  EXPECT_EQ(speed.delay, 2227) << "a stopped belt keeps its delay";
}

TEST(BeltSpeed, Model1RunsAtConstantDelayAndStopsOneStepAfterPowerOff) {
  ModelParameters p = presetParameters(1);
  EXPECT_EQ(delaysAfter(p, BeltSpeed{MotionState::Stopped, 1000}, true, 3), (std::vector<int>{1000, 1000, 1000}));

  BeltSpeed speed{MotionState::Accelerating, 1000};
  pollPower(speed, false, p);
  // One step doubles 1000 to 2000, which already ends the slowdown.
  changeSpeed(speed, p);
  EXPECT_EQ(speed.state, MotionState::Stopped);
  EXPECT_EQ(speed.delay, 2000);
}

struct PowerCase {
  const char* name;
  MotionState from;
  int delay;
  bool powerOn;
  MotionState to;
  int delayAfter;
};

// One poll without a speed change. Switching on caps the delay at the start delay, switching off
// raises it to at least 100, and a poll that agrees with the current phase changes nothing.
TEST(BeltSpeed, PollsFollowThePowerSwitch) {
  ModelParameters p = presetParameters(1);
  p.startDelay = 1500;
  const PowerCase cases[] = {
      {"stopped, power on: capped at the start delay", MotionState::Stopped, 5000, true, MotionState::Accelerating, 1500},
      {"stopped, power on, below the cap", MotionState::Stopped, 800, true, MotionState::Accelerating, 800},
      {"decelerating, power on again", MotionState::Decelerating, 3000, true, MotionState::Accelerating, 1500},
      {"steady stays steady", MotionState::Steady, 0, true, MotionState::Steady, 0},
      {"steady, power off: raised to 100", MotionState::Steady, 0, false, MotionState::Decelerating, 100},
      {"accelerating, power off keeps a larger delay", MotionState::Accelerating, 700, false, MotionState::Decelerating, 700},
      {"stopped, power off stays stopped", MotionState::Stopped, 5, false, MotionState::Stopped, 5},
  };
  for (const PowerCase& c : cases) {
    // The cast is needed because braces refuse to narrow an int to the 16-bit delay.
    BeltSpeed speed{c.from, static_cast<std::int16_t>(c.delay)};
    pollPower(speed, c.powerOn, p);
    EXPECT_EQ(speed.state, c.to) << c.name;
    EXPECT_EQ(speed.delay, c.delayAfter) << c.name;
  }
}

// 500 x 1 stays 500, above the acceleration threshold of 100 and below the stop delay of 2000, so
// neither phase can finish.
TEST(BeltSpeed, UnitFactorsNeverEndTheirPhase) {
  ModelParameters p = presetParameters(2);
  p.startAcceleration = 1.0;
  p.stopAcceleration = 1.0;
  BeltSpeed accelerating{MotionState::Accelerating, 500};
  BeltSpeed decelerating{MotionState::Decelerating, 500};
  for (int i = 0; i < 1000; ++i) {
    changeSpeed(accelerating, p);
    changeSpeed(decelerating, p);
  }
  EXPECT_EQ(accelerating.state, MotionState::Accelerating);
  EXPECT_EQ(decelerating.state, MotionState::Decelerating);
  EXPECT_EQ(accelerating.delay, 500);
  EXPECT_EQ(decelerating.delay, 500);
}

// delay x factor may leave the 16-bit range: the thresholds see the true product and the delay
// keeps the nearest value that fits.
TEST(BeltSpeed, ProductsBeyond16BitsSaturate) {
  ModelParameters p = presetParameters(4);  // stop delay 20000, factor 2
  BeltSpeed speed{MotionState::Decelerating, 20000};
  changeSpeed(speed, p);
  EXPECT_EQ(speed.state, MotionState::Stopped);
  // 40000 is cut to the 16-bit maximum; wrapping would have given -25536.
  EXPECT_EQ(speed.delay, 32767);

  // Tells the true product from the stored one: the saturated 32767 is not above 32767, so
  // comparing it would keep the belt moving.
  p.stopDelay = 32767;
  speed = BeltSpeed{MotionState::Decelerating, 20000};
  changeSpeed(speed, p);
  EXPECT_EQ(speed.state, MotionState::Stopped) << "40000 exceeds the largest stop delay";

  // -30000 x -2 = 60000 is far above the threshold, so the phase goes on with 32767. The next
  // product, -65534, is below it and ends the phase.
  p.startAcceleration = -2.0;
  speed = BeltSpeed{MotionState::Accelerating, -30000};
  changeSpeed(speed, p);
  EXPECT_EQ(speed.state, MotionState::Accelerating);
  EXPECT_EQ(speed.delay, 32767);
  changeSpeed(speed, p);
  EXPECT_EQ(speed.state, MotionState::Steady);
}

}  // namespace
}  // namespace belt
