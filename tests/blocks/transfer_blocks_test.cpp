/*
 * Checks blocks that turn one input per time step into one output: integrators, differentiators, a
 * lag, a gain and a signed logarithm. Most rules are kept as rows of inputs and expected outputs,
 * which one parameterised test feeds through a new block, in order, since the outputs depend on
 * what came before. The tests after it look at what such rows do not show: init on a used block,
 * the limits on a time constant, and inputs for which the logarithm has no value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "blocks/blocks.h"

namespace blocks {
namespace {

using Stepper = std::function<Real(Real)>;

// The two lists run side by side, so expected needs at least as many values as inputs.
struct SequenceCase {
  std::string name;
  std::function<Stepper()> make;  // a freshly initialised block
  std::vector<Real> inputs;
  std::vector<Real> expected;
};

// Test names carry the case's name; gtest would otherwise print the record's bytes.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

template <typename Block, typename... Args>
std::function<Stepper()> blockOf(Args... constants) {
  return [=] {
    // The block sits behind a shared pointer because std::function copies what it holds; each copy
    // must go on with the same block and its history.
    auto block = std::make_shared<Block>();
    block->init(constants...);
    return Stepper([block](Real x) { return block->step(x); });
  };
}

const Real e = std::exp(1.0);

std::vector<SequenceCase> sequenceCases() {
  // Integrators give the exact curve at the end of the step: the triple one with K 3 and T 2 gives
  // 3 * 2^3 / 6 = 4, then 3 * 4^3 / 6 = 32. Differentiators take the inputs before the first as 0:
  // on the ramp 1, 2, 3 with T 0.5 the third differences are 1, -1, 0, and division by 0.125 gives
  // 8, -8, 0.
  return {
      {"IntegratorCountsFirstInput", blockOf<IntegratorBlock>(2.0, 0.5), {1, 1, 1}, {1, 2, 3}},
      {"DoubleIntegratorSamplesHalfTSquared", blockOf<DoubleIntegratorBlock>(1.0, 1.0), {1, 1, 1, 1}, {0.5, 2, 4.5, 8}},
      {"TripleIntegratorSamplesTCubedOverSix",
       blockOf<TripleIntegratorBlock>(1.0, 1.0),
       {1, 1, 1},
       {1.0 / 6, 8.0 / 6, 27.0 / 6}},
      {"TripleIntegratorScalesWithK", blockOf<TripleIntegratorBlock>(3.0, 2.0), {1, 1}, {4, 32}},
      {"DifferentiatorStartsFromZero", blockOf<DifferentiatorBlock>(1.0, 0.1), {0, 1, 1}, {0, 10, 0}},
      {"DifferentiatorFirstStepAgainstZero", blockOf<DifferentiatorBlock>(2.0, 1.0), {3, 3}, {6, 0}},
      {"SecondDifferentiatorOnStep", blockOf<SecondDifferentiatorBlock>(1.0, 1.0), {1, 1, 1, 1}, {1, -1, 0, 0}},
      {"SecondDifferentiatorDividesByTSquared", blockOf<SecondDifferentiatorBlock>(1.0, 0.5), {1, 1}, {4, -4}},
      {"ThirdDifferentiatorOnStep", blockOf<ThirdDifferentiatorBlock>(1.0, 1.0), {1, 1, 1, 1}, {1, -2, 1, 0}},
      {"ThirdDifferentiatorOnRamp", blockOf<ThirdDifferentiatorBlock>(1.0, 0.5), {1, 2, 3, 4}, {8, -8, 0, 0}},
      {"LagApproachesGain", blockOf<LagBlock>(1.0, 1.0, 1.0), {1, 1}, {1 - 1 / e, 1 - 1 / (e * e)}},
      {"LagWithZeroTauFollowsInput", blockOf<LagBlock>(3.0, 0.0, 1.0), {2, -1}, {6, -3}},
      {"GainMultiplies", blockOf<GainBlock>(-2.5), {4, 0}, {-10, 0}},
  };
}

class SequenceTest : public testing::TestWithParam<SequenceCase> {};

TEST_P(SequenceTest, GivesExpectedOutputs) {
  const SequenceCase& c = GetParam();
  // Made once per test, outside the loop, so that all inputs of the row go through the same block.
  Stepper step = c.make();
  for (std::size_t i = 0; i < c.inputs.size(); ++i)
    EXPECT_NEAR(step(c.inputs[i]), c.expected[i], 1e-8) << "step " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Blocks, SequenceTest, testing::ValuesIn(sequenceCases()),
                         [](const auto& info) { return info.param.name; });

TEST(IntegratorTest, InitStartsFromRest) {
  DoubleIntegratorBlock block;
  block.init(1, 1);
  // These inputs leave the block with both position and speed; either of them, if kept, would push
  // the output after the second init above 0.5.
  block.step(5);
  block.step(5);
  block.init(1, 1);
  EXPECT_DOUBLE_EQ(block.step(1), 0.5);
}

TEST(LagTest, ClampsTimeConstantNearZero) {
  struct Case {
    Real tau;
    Real clamped;
  };
  // A tau nearer to zero than 0.0001 is moved out to that size with its sign kept, so -0.00005
  // becomes -0.0001. The tiny -0.0000000005 counts as zero and comes out positive. Values further
  // out stay as they are, negative ones too.
  for (Case c : {Case{0, 0.0001}, Case{-0.0000000005, 0.0001}, Case{-0.00005, -0.0001}, Case{0.00005, 0.0001},
                 Case{-0.0002, -0.0002}, Case{0.5, 0.5}}) {
    LagBlock lag;
    lag.init(2, c.tau, 0.01);
    EXPECT_DOUBLE_EQ(lag.tau, c.clamped) << "tau " << c.tau;
    // tau is the divisor here, which is why zero has to be moved away. A negative tau makes a
    // greater than 1: -0.0002 gives exp(50).
    EXPECT_DOUBLE_EQ(lag.a, std::exp(-(0.01 / c.clamped))) << "tau " << c.tau;
    EXPECT_DOUBLE_EQ(lag.b, (1 - lag.a) * 2) << "tau " << c.tau;
  }
}

TEST(LogBlockTest, SignedLogarithm) {
  struct Case {
    Real Kq, Kpot, x, y;
  };
  // The expected value is Kpot * ln(1 + Kq * |x|) with the sign of x. For Kq 2, Kpot 3 and x (e -
  // 1) / 2 the logarithm is ln(e) = 1, so the result is 3. A negative Kq can bring the argument to
  // 0 or below, and the output is then 0.
  for (Case c : {
           Case{1, 1, 0, 0},
           Case{1, 1, e - 1, 1},
           Case{1, 1, -(e - 1), -1},
           Case{2, 3, (e - 1) / 2, 3},
           Case{1e-21, 1, 5, 0},   // negligible scale
           Case{1, -1e-21, 5, 0},  // negligible multiplier
           Case{-1, 1, 1, 0},      // ln(0): no value
           Case{-1, 1, -3, 0},     // ln(-2): no value
           Case{-0.5, 1, 1, std::log(0.5)},
       }) {
    LogBlock block;
    block.init(c.Kq, c.Kpot);
    EXPECT_NEAR(block.step(c.x), c.y, 1e-12) << "Kq " << c.Kq << " Kpot " << c.Kpot << " x " << c.x;
  }
}

}  // namespace
}  // namespace blocks
