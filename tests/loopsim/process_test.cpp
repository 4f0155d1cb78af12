/*
 * Checks the simulated processes: output per sample, dead time, names and defaults. setUp prepares
 * a system for a process type and, where given, a controller type; runSample then advances it by
 * one whole sample, after which C, O and E are read. With controller 'R' the controller output M
 * equals the reference R, so the process gets a known input and its output can be worked out by
 * hand. DeadTid and Tentered are set before setUp, which turns them into a count of sub-steps.
 */
#include <gtest/gtest.h>

#include <memory>

#include "loopsim/process.h"
#include "pc/cp865.h"
#include "tests/loopsim/loop_fixture.h"

namespace loopsim {
namespace {

template <class Block>
blocks::Real repeat(Block& block, blocks::Real input = 1) {
  blocks::Real y = 0;
  for (int i = 0; i < 10; ++i) y = block.step(input);
  return y;
}

TEST(Process, FirstOrderIntegralRisesByOnePerSampleForAConstantInput) {
  auto s = std::make_unique<LoopSystem>();
  setUp(*s, '1', 'R');  // M = R = 1
  for (int n = 1; n <= 5; ++n) {
    runSample(*s);
    EXPECT_NEAR(s->C, n, 1e-9);
    EXPECT_EQ(s->O, s->C);
  }
}

// One sample with M = 1 is ten steps of the type's own block with a tenth of the sampling time.
TEST(Process, EachTypeDrivesItsOwnBlock) {
  // constexpr lets the lambdas below use these values without a capture; a lambda with captures
  // would not convert to the plain function pointer in Case. Ts is 0.5 / 10 = 0.05.
  constexpr double T = 0.5, K = 2, tau = 0.3, Ts = T / 10;
  struct Case {
    char type;
    blocks::Real (*tenSteps)();
  };
  const Case cases[] = {
      {'0', [] { blocks::LagBlock b; b.init(K, tau, Ts); return repeat(b); }},
      {'2', [] { blocks::DoubleIntegratorBlock b; b.init(K, Ts); return repeat(b); }},
      {'3', [] { blocks::TripleIntegratorBlock b; b.init(K, Ts); return repeat(b); }},
      {'m', [] { blocks::MotorBlock b; b.init(K, tau, Ts); return repeat(b); }},
      {'s', [] { blocks::SpecialIntegralBlock b; b.init(K, tau, Ts); return repeat(b); }},
      {'g', [] { blocks::CurtainRodBallBlock b; b.init(K, Ts); return repeat(b, 10); }},
  };
  // For 'g' the expected value comes from a block fed with 10 although M is 1; the other types are
  // fed with M itself.
  for (const Case& c : cases) {
    auto s = std::make_unique<LoopSystem>();
    s->Tentered = T;
    s->Kproces = K;
    s->Tau = tau;
    setUp(*s, c.type, 'R');  // M = R = 1
    runSample(*s);
    EXPECT_DOUBLE_EQ(s->C, c.tenSteps()) << c.type;
  }
}

TEST(Process, ZeroProcessLeavesTheErrorEqualToTheReference) {
  auto s = std::make_unique<LoopSystem>();
  s->Kp = 3;
  setUp(*s, 'R');
  for (int i = 0; i < 4; ++i) {
    runSample(*s);
    EXPECT_EQ(s->C, 0);
    EXPECT_EQ(s->E, s->R);
  }
}

TEST(Process, ExternalAndUnknownTypesGiveOneWithTheDefaults) {
  for (char type : {'E', 'e', '7'}) {
    auto s = std::make_unique<LoopSystem>();
    s->Kp = 1;
    setUp(*s, type);
    runSample(*s);
    EXPECT_EQ(s->C, 1) << type;
  }
}

TEST(Process, DeadTimeOfThreeSamples) {
  auto s = std::make_unique<LoopSystem>();
  s->Tentered = 0.1;
  s->DeadTid = 0.3;
  setUp(*s, '1', 'R');
  // A sub-step is 0.1 / 10 = 0.01, so 0.3 gives 30 of them. The ramp then starts three samples
  // late: at n = 5, C is 0.2.
  EXPECT_EQ(s->deadTime.N, 30);  // in sub-steps
  for (int n = 1; n <= 6; ++n) {
    runSample(*s);
    EXPECT_NEAR(s->C, n <= 3 ? 0 : (n - 3) * 0.1, 1e-9) << n;
  }
}

TEST(Process, DeadTimeBeyondTheBufferIsRefusedWithItsSubSteps) {
  auto s = std::make_unique<LoopSystem>();
  s->Tentered = 0.1;
  s->DeadTid = 7;
  setUp(*s, '1', 'R');
  // 7 / 0.01 = 700 sub-steps are too many for the buffer: N becomes 0 and refusedDelay keeps the
  // count that was asked for.
  EXPECT_EQ(s->deadTime.N, 0);
  ASSERT_TRUE(s->deadTime.refusedDelay);
  EXPECT_EQ(*s->deadTime.refusedDelay, 700);
}

TEST(Process, NamesOnTheGraphScreen) {
  EXPECT_EQ(processName('0'), "1. ordens diferentialproces");
  EXPECT_EQ(processName('G'), pc::toCp865("Kugle på gardinstang proces"));
  EXPECT_EQ(processName('s'), pc::toCp865("Speciel integral proces med stöj"));
  EXPECT_EQ(processName('m'), pc::toCp865("Motor med træg ændring (moment)"));
  EXPECT_EQ(processName('x'), "");
}

TEST(Process, DefaultsByType) {
  struct Case {
    char type;
    double T, PulsTid, KvTau;
    int samples;
  };
  for (Case c : {Case{'0', 1, 1, 1, 15}, Case{'1', 1, 1, 1, 10}, Case{'3', 1, 1, 1, 50}, Case{'M', 0.001, 0.02, 1, 50},
                 Case{'G', 0.002, 1, 0.001, 100}, Case{'S', 1, 1, 1, 50}}) {
    auto s = std::make_unique<LoopSystem>();
    // Values other than 0, so that the zeros checked below show that the defaults overwrite them.
    s->Kp = 4;
    s->DeadTid = 2;
    s->processType = c.type;
    setProcessDefaults(*s);
    EXPECT_EQ(s->Tentered, c.T) << c.type;
    EXPECT_EQ(s->PulsTid, c.PulsTid) << c.type;
    EXPECT_EQ(s->KvTau, c.KvTau) << c.type;
    EXPECT_EQ(s->samples, c.samples) << c.type;
    EXPECT_EQ(s->Kp, 0);
    EXPECT_EQ(s->DeadTid, 0);
  }
}

TEST(Process, BallRodLengthSetsTheGainAndTheMiddleAsReference) {
  auto s = std::make_unique<LoopSystem>();
  s->processType = 'G';
  setProcessDefaults(*s);
  setRodLength(*s, 30);
  EXPECT_EQ(s->Kproces, 30);
  EXPECT_EQ(s->Styrke, 15);
  setUp(*s, 'G', 'R');  // M = 15: the tilt runs to its stop and the ball rolls to the far end
  // With Tentered at 0.002 this covers 4 units of simulated time; C ends at exactly 29, one below
  // the rod length 30.
  for (int i = 0; i < 2000; ++i) runSample(*s);
  EXPECT_EQ(s->C, 29);
}

}  // namespace
}  // namespace loopsim
