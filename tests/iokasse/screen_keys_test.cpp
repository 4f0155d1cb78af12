/*
 * Checks the calculations behind the screens' keys and labels without a box or an open screen: key
 * steps, refusals, clamped rates and unit conversions. The generator cases set the rate first,
 * because the rate decides which frequencies can be made.
 */
#include <gtest/gtest.h>

#include <optional>

#include "iokasse/generator_screens.h"
#include "iokasse/recorder_screens.h"
#include "iokasse/sine_generator.h"
#include "iokasse/xy_graphs.h"
#include "pc/numtext.h"

namespace iokasse {
namespace {

// S and X multiply and divide the second frequency by 1.1 (1000 / 1.1 = 909), while A and Z move
// the first by 10. Zoom stops at 0 and 6, and an unassigned key changes nothing.
TEST(GeneratorKeys, FrequenciesAndZoomStepWithinTheirRanges) {
  setDdsRate(10000);
  struct Case {
    GeneratorSettings before;
    char key;
    GeneratorSettings after;
  };
  const Case cases[] = {
      {{100, 1000, 1}, 'S', {100, 1100, 1}}, {{100, 1000, 1}, 'X', {100, 909, 1}},
      {{100, 1000, 1}, 'A', {110, 1000, 1}}, {{100, 1000, 1}, 'Z', {90, 1000, 1}},
      {{100, 1000, 6}, 'D', {100, 1000, 6}}, {{100, 1000, 5}, 'D', {100, 1000, 6}},
      {{100, 1000, 0}, 'C', {100, 1000, 0}}, {{100, 1000, 1}, 'C', {100, 1000, 0}},
      {{100, 1000, 1}, 'Q', {100, 1000, 1}},
  };
  for (const Case& c : cases) {
    GeneratorSettings s = c.before;
    applyGeneratorKey(s, c.key);
    EXPECT_EQ(s.frequency0, c.after.frequency0) << c.key;
    EXPECT_EQ(s.frequency1, c.after.frequency1) << c.key;
    EXPECT_EQ(s.zoom, c.after.zoom) << c.key;
  }
}

// A frequency the generator cannot make is refused; the setting keeps the one before.
TEST(GeneratorKeys, FrequenciesPastTheGeneratorsRangeAreRefused) {
  // At this rate the step equals the frequency, so 65535 is the limit either side of zero: 60240 *
  // 1.1 = 66264 is refused, 59577 * 1.1 = 65534.7 still passes.
  setDdsRate(10000);
  const struct {
    GeneratorSettings before;
    char key;
    std::optional<int> refused;
  } cases[] = {
      {{100, 60240, 1}, 'S', 66264}, {{100, 59577, 1}, 'S', std::nullopt},
      {{65530, 1000, 1}, 'A', 65540}, {{-65530, 1000, 1}, 'Z', -65540}, {{65530, 1000, 1}, 'Z', std::nullopt},
  };
  for (const auto& c : cases) {
    GeneratorSettings s = c.before;
    EXPECT_EQ(applyGeneratorKey(s, c.key), c.refused) << c.before.frequency0 << c.key << c.before.frequency1;
    if (c.refused) {
      EXPECT_EQ(s.frequency0, c.before.frequency0);
      EXPECT_EQ(s.frequency1, c.before.frequency1);
    }
  }
}

TEST(GeneratorKeys, ZoomOneLabelsTwoTenthsPerDivisionAndFiveHundredUnitsPerSample) {
  EXPECT_EQ(unitsPerSample(1), 500);
  std::string labels;
  for (int i = 0; i <= 10; ++i) labels += pc::formatReal(i * timePerDivision(1), 2, 1) + " ";
  EXPECT_EQ(labels, "0.0 0.2 0.4 0.6 0.8 1.0 1.2 1.4 1.6 1.8 2.0 ");
  EXPECT_EQ(unitsPerSample(0), 1000);
  EXPECT_EQ(unitsPerSample(6), 10);
}

// The ring holds 8000 samples, so a delay of 8000 would fall on the same place as 0; 7990 is the
// last step of ten below it.
TEST(EchoDelay, StepsOfTenKeptInsideTheRing) {
  EXPECT_EQ(steppedEchoDelay(100, 'A'), 110);
  EXPECT_EQ(steppedEchoDelay(100, 'Z'), 90);
  EXPECT_EQ(steppedEchoDelay(0, 'Z'), 0) << "no delay below none";
  EXPECT_EQ(steppedEchoDelay(7990, 'A'), 7990) << "8000 would be no delay at all";
}

TEST(RecorderRate, RatesTheTimerCannotTakeAreKeptInRange) {
  struct Case {
    // Wider than the result, so that -100 and 70000 arrive unwrapped and are clamped to 31 and
    // 65535.
    std::int64_t asked;
    std::uint16_t kept;
  };
  const Case cases[] = {{20000, 20000}, {31, 31}, {30, 31}, {0, 31}, {-100, 31}, {65535, 65535}, {70000, 65535}};
  for (const Case& c : cases) EXPECT_EQ(programmableRate(c.asked), c.kept) << c.asked;
}

// 1024 units make a volt. The error has no sign: one unit either way gives 128.
TEST(XyGraphs, VoltsOfAReadingAndTheMagnifiedError) {
  EXPECT_DOUBLE_EQ(graphVolts(2048), 2.0);
  EXPECT_DOUBLE_EQ(graphVolts(4096), 4.0);
  EXPECT_DOUBLE_EQ(magnifiedError(100, 101), 128);
  EXPECT_DOUBLE_EQ(magnifiedError(100, 99), 128);
  EXPECT_DOUBLE_EQ(magnifiedError(5, 5), 0);
}

}  // namespace
}  // namespace iokasse
