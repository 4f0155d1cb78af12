/*
 * Checks signal sources, which take no input and give their next value at each step call. A table
 * pairs a way to make a ready source with the outputs it should give from the first step on, and
 * one parameterised test plays each row through. Different source types fit in one table because
 * sourceOf hides the type behind a plain function. A separate test covers a second init on a
 * source that has already run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <numbers>
#include <string>
#include <vector>

#include "blocks/sources.h"

namespace blocks {
namespace {

struct SourceCase {
  std::string name;
  // Calling it makes a new source and returns that source's step function, so the table holds no
  // running state and a row can be played from its start at any time.
  std::function<std::function<Real()>()> make;
  std::vector<Real> expected;
};

// Test names carry the case's name; gtest would otherwise print the record's bytes.
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

template <typename Source, typename... Args>
std::function<std::function<Real()>()> sourceOf(Args... constants) {
  return [=] {
    // The step function shares ownership of the source, which keeps it alive after this lambda
    // returns; copies of the function advance the same source.
    auto source = std::make_shared<Source>();
    source->init(constants...);
    return std::function<Real()>([source] { return source->step(); });
  };
}

const Real pi = std::numbers::pi;

std::vector<SourceCase> sourceCases() {
  // The sine's second constant is half a period: 1 at a step of 0.5 gives four steps per cycle.
  // The third is subtracted, so amplitude 2, offset 0.5 and phase pi/2 start at 2 - 0.5 = 1.5.
  // With a half period of zero or less only the negated offset remains.
  return {
      {"Constant", sourceOf<ConstantSource>(-1.5), {-1.5, -1.5, -1.5}},
      {"RampStartsAtZero", sourceOf<RampSource>(2.0, 0.5), {0, 1, 2, 3}},
      {"PulseHoldsRoundedSteps", sourceOf<PulseSource>(5.0, 0.3, 0.1), {5, 5, 5, 0, 0, 0}},
      {"PulseWithZeroDuration", sourceOf<PulseSource>(5.0, 0.0, 0.1), {0, 0}},
      {"PulseWithNegativeDuration", sourceOf<PulseSource>(5.0, -1.0, 0.1), {0, 0}},
      {"SineWithHalfPeriod", sourceOf<SineSource>(1.0, 1.0, 0.0, 0.0, 0.5), {0, 1, 0, -1, 0}},
      {"SinePhaseAndOffset", sourceOf<SineSource>(2.0, 1.0, 0.5, pi / 2, 0.5), {1.5, -0.5, -2.5, -0.5}},
      {"SineFromBottomForPositiveSine", sourceOf<SineSource>(1.0, 2.0, -1.0, -pi / 2, 1.0), {0, 1, 2, 1, 0}},
      {"SineWithoutPeriodIsFlat", sourceOf<SineSource>(3.0, 0.0, 1.0, 1.0, 0.5), {-1, -1, -1}},
      {"SineWithNegativePeriodIsFlat", sourceOf<SineSource>(3.0, -2.0, -3.0, 0.0, 0.5), {3, 3}},
  };
}

class SourceTest : public testing::TestWithParam<SourceCase> {};

TEST_P(SourceTest, GivesExpectedOutputs) {
  const SourceCase& c = GetParam();
  std::function<Real()> step = c.make();
  for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(step(), c.expected[i], 1e-12) << "step " << i + 1;
}

// The names become part of the test names, where gtest takes only letters, digits and underscores,
// each name once.
INSTANTIATE_TEST_SUITE_P(Sources, SourceTest, testing::ValuesIn(sourceCases()),
                         [](const auto& info) { return info.param.name; });

TEST(SourceTest, InitRestartsPulse) {
  PulseSource pulse;
  pulse.init(1, 2, 1);
  // Two steps use up a pulse of duration 2 at step time 1; without a restart the next output would
  // be 0.
  pulse.step();
  pulse.step();
  pulse.init(1, 2, 1);
  EXPECT_EQ(pulse.step(), 1);
}

}  // namespace
}  // namespace blocks
