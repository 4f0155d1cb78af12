/*
 * Checks how makeConsistent repairs delays that contradict each other, first on untouched presets
 * and then on values chosen so that each correction depends on the one before.
 */
#include <gtest/gtest.h>

#include "belt/model_parameters.h"

namespace belt {
namespace {

TEST(ModelParameters, ConsistencyAfterAnEmptyDialogRaisesStopAndStartToTheFloor) {
  ModelParameters p1 = presetParameters(1);
  makeConsistent(p1);
  EXPECT_EQ(p1.stopDelay, 2000);
  EXPECT_EQ(p1.startDelay, 2000);
  // Already below the stop delay, so it is left alone.
  EXPECT_EQ(p1.defaultDelay, 1000);

  ModelParameters p4 = presetParameters(4);
  makeConsistent(p4);
  EXPECT_EQ(p4.stopDelay, 31000);
  EXPECT_EQ(p4.startDelay, 31000);
  EXPECT_EQ(p4.defaultDelay, 20000);
}

// Order matters: if the minimum were capped before the start delay is raised, it would end at 300
// instead of 500.
TEST(ModelParameters, ConsistencyRunsInOrder) {
  ModelParameters p = presetParameters(2);  // floor 10
  p.stopDelay = 500;
  p.startDelay = 300;     // below stop: raised to 500
  p.minimumDelay = 900;   // above the raised start: lowered to 500
  p.defaultDelay = 4000;  // above stop: lowered to 500
  makeConsistent(p);
  EXPECT_EQ(p.stopDelay, 500);
  EXPECT_EQ(p.startDelay, 500);
  EXPECT_EQ(p.minimumDelay, 500);
  EXPECT_EQ(p.accelerationEnd, 500);
  EXPECT_EQ(p.defaultDelay, 500);

  // Only the threshold has a lower bound; the negative minimum itself is kept.
  p.minimumDelay = -7;
  makeConsistent(p);
  EXPECT_EQ(p.accelerationEnd, 100) << "the threshold never drops below 100";
  EXPECT_EQ(p.minimumDelay, -7);
}

}  // namespace
}  // namespace belt
