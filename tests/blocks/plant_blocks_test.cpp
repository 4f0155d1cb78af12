/*
 * Checks simulated plants against figures worked out by hand: a ball rolling on a tilting rod
 * between two end stops, a motor, and an integrating process with extra terms. Each block gets its
 * constants and step time through init and then advances one time step per step call, so the
 * number and order of calls decide what is expected. The ball tests also read tilt, velocity and
 * acceleration between steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "blocks/curtain_rod_ball.h"
#include "blocks/mixed_integral_process.h"
#include "blocks/motor.h"

namespace blocks {
namespace {

constexpr Real T = 0.1;

// Steps until the ball stands at the upper stop, at most maxSteps; returns the steps taken.
int driveToTop(CurtainRodBallBlock& ball, Real u, int maxSteps) {
  // Exact comparison works because the ball comes to rest on positionMax itself. Counting starts
  // at 1, so a result above 0 means that the stop was reached and -1 that it was not; the ball
  // keeps the state it got here.
  for (int i = 1; i <= maxSteps; ++i)
    if (ball.step(u) == ball.positionMax) return i;
  return -1;
}

TEST(CurtainRodBallTest, StaysAtRestWithoutInput) {
  CurtainRodBallBlock ball;
  ball.init(100, T);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ball.step(0), 0);
  EXPECT_EQ(ball.velocity, 0);
}

TEST(CurtainRodBallTest, TiltRisesToLimitAndBallRollsToUpperStop) {
  CurtainRodBallBlock ball;
  ball.init(100, T);
  Real previous = 0;
  for (int i = 1; i <= 40; ++i) {
    Real position = ball.step(1);
    // An input of 1 adds 1 * T = 0.1 of tilt per step, so the limit of 2.5 is reached at step 25
    // and held from there on.
    EXPECT_NEAR(ball.tilt, std::fmin(0.1 * i, 2.5), 1e-12) << "step " << i;
    EXPECT_LE(ball.acceleration, 24.55 + 1e-12);
    // Strict growth also shows that 40 steps are too few to reach the stop.
    EXPECT_GT(position, previous) << "step " << i;
    previous = position;
  }
  EXPECT_DOUBLE_EQ(ball.acceleration, 24.55);
  ASSERT_GT(driveToTop(ball, 1, 200), 0);
  // The upper stop lies one below the length given to init: 99 for 100, and 49 for 50 further
  // down.
  EXPECT_EQ(ball.position, 99);
  EXPECT_EQ(ball.velocity, 0);
  // Zero input leaves the tilt as it is, so the ball stays pressed against the stop.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ball.step(0), 99);
  EXPECT_EQ(ball.velocity, 0);
}

TEST(CurtainRodBallTest, LeavesUpperStopOnceTiltHasTurned) {
  CurtainRodBallBlock ball;
  ball.init(100, T);
  ASSERT_GT(driveToTop(ball, 5, 300), 0);
  // One step swings the tilt from +2.5 to -2.5; the ball is still pressed against the stop during it.
  EXPECT_EQ(ball.step(-50), 99);
  // -50 * T is a change of -5, just enough to go from one limit to the other.
  EXPECT_EQ(ball.tilt, -2.5);
  EXPECT_LT(ball.step(0), 99);
  EXPECT_LT(ball.velocity, 0);
}

TEST(CurtainRodBallTest, HeldAtLowerStop) {
  CurtainRodBallBlock ball;
  ball.init(50, T);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(ball.step(-1), 0);
    EXPECT_EQ(ball.velocity, 0);
  }
  EXPECT_EQ(ball.tilt, -2.5);
  EXPECT_EQ(ball.positionMax, 49);
}

TEST(PlantBlocksTest, ZeroGainGivesZero) {
  MotorBlock motor;
  SpecialIntegralBlock special;
  motor.init(0, 1, T);
  special.init(0, 1, T);
  // The constant terms seen in the two tests below must vanish with the gain as well, even for
  // inputs that change sign and size.
  for (Real u : {1.0, -2.0, 5.0, 0.3, 100.0, 0.0}) {
    EXPECT_EQ(motor.step(u), 0) << "motor, u " << u;
    EXPECT_EQ(special.step(u), 0) << "special, u " << u;
  }
}

TEST(PlantBlocksTest, MotorFirstStepAddsItsThreeParts) {
  MotorBlock motor;
  motor.init(1, 1, T);
  // Both lags are far faster than T, so after one step each gives its gain.
  EXPECT_NEAR(motor.step(1), 0.03219 - 0.2193 + 39.12 * T, 1e-9);
  // Only the integrating part grows, by 39.12 * 0.1 = 3.912 per step; the other two have settled.
  EXPECT_NEAR(motor.step(1), 0.03219 - 0.2193 + 2 * 39.12 * T, 1e-9);
}

TEST(PlantBlocksTest, SpecialIntegralFirstStep) {
  SpecialIntegralBlock special;
  special.init(1, 1, 1);
  // The lag term has covered 1 - 1/e of its way to -0.7, about -0.442. With the logarithm's 0.301
  // the whole sum is about 2.038.
  Real lag = (1 - std::exp(-1.0)) * -0.7;
  Real logTerm = std::log(19.2 + 1) * 0.1;
  EXPECT_NEAR(special.step(1), 1.31 + 0.08 - 0.19 + 0 - 0.02 + 0 + lag + logTerm + 1, 1e-12);
}

}  // namespace
}  // namespace blocks
