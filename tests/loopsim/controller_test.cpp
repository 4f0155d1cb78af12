/*
 * Steps a simulated control loop sample by sample and runs its converter stages on single values.
 * The controller tests store gains in a fresh record before setUp, then advance it with runSample,
 * or with startSample and finishSample where a value must be seen in between. The converter tests
 * skip setUp: they call startConverters, choose a type by its letter, and read the result from the
 * same field that held the input.
 */
#include <gtest/gtest.h>

#include <memory>

#include "loopsim/controller.h"
#include "tests/loopsim/loop_fixture.h"

namespace loopsim {
namespace {

TEST(Controller, ProportionalGainOneGivesTheError) {
  auto s = std::make_unique<LoopSystem>();
  s->Kp = 1;
  setUp(*s, '0');
  for (int i = 0; i < 5; ++i) {
    startSample(*s);
    EXPECT_DOUBLE_EQ(s->M, s->E) << "sample " << s->n;
    finishSample(*s);
  }
}

TEST(Controller, IntegralOfAConstantErrorCountsTheSamples) {
  auto s = std::make_unique<LoopSystem>();
  s->Ki = 1;
  setUp(*s, 'R');  // C stays 0, so E = R = 1
  for (int n = 1; n <= 6; ++n) {
    runSample(*s);
    EXPECT_DOUBLE_EQ(s->Mi, n);
  }
}

TEST(Controller, ReferenceControllerPassesTheReference) {
  auto s = std::make_unique<LoopSystem>();
  // A gain of 5 would show up in Mp if this controller type made use of it; both Mp and M show
  // that it does not.
  s->Kp = 5;
  setUp(*s, '1', 'R');
  for (int i = 0; i < 4; ++i) {
    runSample(*s);
    EXPECT_EQ(s->M, 1);
    EXPECT_EQ(s->Mp, 0);
  }
  EXPECT_NEAR(s->C, 4, 1e-9);  // the process is driven by R, not by the error
}

TEST(Controller, TinyFirstOrderTimeConstantIsCorrectedInTheRecord) {
  auto s = std::make_unique<LoopSystem>();
  // Values too near zero are moved out to 0.001 with their sign kept, so -0.0005 becomes -0.001.
  // Closer still, at -0.0000005, the sign no longer counts and the result is positive.
  for (auto [entered, corrected] : {std::pair{0.0, 0.001}, {-0.0000005, 0.001}, {-0.0005, -0.001}, {0.5, 0.5}}) {
    s->KvTau = entered;
    setUp(*s, '0');
    EXPECT_EQ(s->KvTau, corrected) << entered;
  }
}

TEST(Controller, ExternalControllerWithTheDefaultHookGivesNothing) {
  auto s = std::make_unique<LoopSystem>();
  s->Kp = 1;
  setUp(*s, '0', 'E');
  runSample(*s);
  EXPECT_EQ(s->M, 0);
  EXPECT_EQ(s->Mp, 0);
}

TEST(Converters, DefaultDaConverterQuantisesAndClamps) {
  auto s = std::make_unique<LoopSystem>();
  startConverters(*s);
  s->daType = 'A';
  // Five bits divide -2..2 into 31 steps. For 0.3 that is 2.3 * 31 / 4 = 17.8, rounded to step 18;
  // inputs outside the range end on its nearest limit.
  for (auto [in, out] : {std::pair{0.3, -2 + 18 * 4.0 / 31}, {5.0, 2.0}, {-7.0, -2.0}}) {
    s->M = in;
    daStage(*s);
    EXPECT_NEAR(s->M, out, 1e-12) << in;
  }
  EXPECT_NEAR(-2 + 18 * 4.0 / 31, 0.32258, 1e-5);
}

TEST(Converters, StagesByType) {
  auto s = std::make_unique<LoopSystem>();
  startConverters(*s);
  struct Case {
    char daType;
    double in, out;
  };
  for (Case c : {Case{'1', 0.3, 0.3}, Case{'E', 0.3, 0.3}, Case{'Z', 0.3, 1}}) {
    s->daType = c.daType;
    s->M = c.in;
    daStage(*s);
    EXPECT_DOUBLE_EQ(s->M, c.out) << c.daType;
  }
}

TEST(Converters, BallPositionsAreMeasuredInStepsOf200Over31Centimetres) {
  auto s = std::make_unique<LoopSystem>();
  startConverters(*s);
  s->adType = 'D';
  s->processType = 'G';
  s->C = 7;
  adStage(*s);
  // 107 * 31 / 200 = 16.6 rounds to step 17, about 9.68.
  EXPECT_NEAR(s->C, -100 + 17 * 200.0 / 31, 1e-9);
  s->processType = '0';
  s->C = 7;
  adStage(*s);
  EXPECT_EQ(s->C, 2);  // clamped to the range of a process in plain units
}

TEST(Converters, StageKeysSwitchTypes) {
  auto s = std::make_unique<LoopSystem>();
  switchStage(*s, '2');
  switchStage(*s, '3');
  EXPECT_EQ(s->daType, 'A');
  EXPECT_EQ(s->adType, 'D');
  switchStage(*s, '8');
  EXPECT_EQ(s->daType, 'E');
  switchStage(*s, '8');
  EXPECT_EQ(s->daType, '1');
  // Only the state after both keys is checked: the two together bring adType from D back to 1 and
  // leave daType alone.
  switchStage(*s, '9');
  switchStage(*s, '1');
  EXPECT_EQ(s->daType, '1');
  EXPECT_EQ(s->adType, '1');
}

TEST(Converters, ResolutionKeys) {
  // Digits 1 to 9 stand for themselves, and letters count in either case. A key without a
  // resolution gives a result that tests false.
  for (auto [key, bits] : {std::pair{'1', 1.0}, {'9', 9.0}, {'a', 12.0}, {'B', 18.0}, {'c', 24.0}, {'T', 1.5}})
    EXPECT_EQ(resolutionOfKey(key), bits) << key;
  for (char key : {'0', 'M', 'x', ' '}) EXPECT_FALSE(resolutionOfKey(key)) << key;
}

}  // namespace
}  // namespace loopsim
