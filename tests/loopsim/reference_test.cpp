/*
 * Checks the reference signal R by refType, at the samples and within a sample, and the curve
 * style chosen for it. A sample runs as startSample, then subSteps - 1 calls of stepWithinSample,
 * then finishSample; R is read directly after startSample. The settings are made before setUp, and
 * setUp runs again after a change.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "loopsim/reference.h"
#include "tests/loopsim/loop_fixture.h"

namespace loopsim {
namespace {

struct RefCase {
  char refType;
  double Styrke, PulsTid, T;
  bool refJump;
  std::vector<double> samples;  // R at the first samples
};

std::vector<double> referenceAtSamples(const RefCase& c) {
  auto s = std::make_unique<LoopSystem>();
  s->refType = c.refType;
  s->Styrke = c.Styrke;
  s->PulsTid = c.PulsTid;
  s->Tentered = c.T;
  s->refJump = c.refJump;
  setUp(*s, 'R');
  std::vector<double> r;
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    startSample(*s);
    r.push_back(s->R);
    // Counts from 1 because startSample already covers the first sub-step.
    for (int k = 1; k < s->subSteps; ++k) stepWithinSample(*s);
    finishSample(*s);
  }
  return r;
}

TEST(Reference, ValuesAtTheSamples) {
  const RefCase cases[] = {
      {'S', 1, 1, 1, true, {1, 1, 1}},
      {'R', 2, 1, 1, true, {0, 2, 4, 6}},
      {'R', 2, 1, 1, false, {0, 2, 4, 6}},
      {'U', 1, 3, 1, true, {1, 1, 1, 0, 0}},
      {'U', 1, 0, 1, true, {0, 0}},
      {'-', 1, 0, 1, true, {0, 0}},
      {'~', 1, 0, 1, true, {1, 1}},
      {'-', 1, 2, 1, true, {0, 1, 0, -1, 0}},
      {'~', 1, 2, 1, false, {0, 1, 2, 1, 0}},
      {'x', 1, 1, 1, true, {0, 0}},
  };
  // With PulsTid 2 a full swing takes 4 samples: '-' swings around 0, while '~' goes from 0 up to
  // twice Styrke. PulsTid 0 gives a constant: 0 for 'U' and '-', Styrke for '~'.
  for (const RefCase& c : cases) {
    std::vector<double> r = referenceAtSamples(c);
    for (std::size_t i = 0; i < r.size(); ++i)
      EXPECT_NEAR(r[i], c.samples[i], 1e-9) << c.refType << " jump " << c.refJump << " sample " << i + 1;
  }
}

TEST(Reference, RampWithoutJumpRisesWithinTheSample) {
  auto s = std::make_unique<LoopSystem>();
  s->refType = 'R';
  s->Styrke = 2;
  s->refJump = false;
  setUp(*s, 'R');
  EXPECT_TRUE(s->refPerSubStep);
  startSample(*s);
  EXPECT_NEAR(s->R, 0, 1e-12);
  stepWithinSample(*s);
  // One sub-step is a tenth of T = 1, so the ramp reaches 2 * 0.1 = 0.2.
  EXPECT_NEAR(s->R, 0.2, 1e-12);
  s->refJump = true;
  setUp(*s, 'R');
  EXPECT_FALSE(s->refPerSubStep);
}

TEST(Reference, CurveStyleFollowsContAndSubSteps) {
  auto s = std::make_unique<LoopSystem>();
  s->refType = '~';
  for (auto [cont, jump, style] : {std::tuple{true, false, 0}, {true, true, 0}, {false, false, 1}}) {
    s->refCont = cont;
    s->refJump = jump;
    setUp(*s, 'R');
    EXPECT_EQ(s->graphs[graphR].style, style) << cont << jump;
  }
  // With 'S' the style is 1 even though refCont is on.
  s->refType = 'S';
  s->refCont = true;
  setUp(*s, 'R');
  EXPECT_EQ(s->graphs[graphR].style, 1);
}

}  // namespace
}  // namespace loopsim
