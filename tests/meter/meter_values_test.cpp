/*
 * Checks the values written into a frame template: five digits for a request, or a number for
 * continuous sending. The continuous numbers come from a sine source, whose phase advances by ten
 * degrees per call and whose sign depends on the unit in the template.
 */
#include "meter/meter_values.h"

#include <gtest/gtest.h>

#include <cmath>

namespace meter {
namespace {

// The value always gets a minus sign, then the first digit, a point and the other four, whatever
// the range. Mode and unit of the template stay untouched.
TEST(RequestValue, NegativeDigitPointFourDigits) {
  EXPECT_EQ(fillRequestValue(frameTemplate(3), {1, 2, 3, 4, 5}), "DC-1.2345mV  \r");
  EXPECT_EQ(fillRequestValue(frameTemplate(8), {8, 0, 8, 0, 8}), "  -8.0808Mohm\r");
}

// The number is written with four decimals and cut to six characters, so a minus sign or a second
// digit costs the last decimal: -9.8481 becomes "-9.848", while 1.73648 is first rounded to
// "1.7365".
TEST(ContinuousValue, FirstSixCharactersOfFourDecimals) {
  struct Case {
    double y;
    const char* frame;
  } cases[] = {
      {5, "DC 5.0000 V  \r"},   {-5, "DC -5.000 V  \r"},     {10, "DC 10.000 V  \r"},
      {0, "DC 0.0000 V  \r"},   {-9.8481, "DC -9.848 V  \r"}, {1.73648, "DC 1.7365 V  \r"},
  };
  for (const Case& c : cases) EXPECT_EQ(fillContinuousValue(frameTemplate(4), c.y), c.frame) << c.y;
}

TEST(SineSource, VoltRangesSwingBothWaysInTenDegreeSteps) {
  SineSource sine;
  const MeterFrame volts = frameTemplate(4);
  EXPECT_DOUBLE_EQ(nextSineValue(sine, volts), 0);
  EXPECT_NEAR(nextSineValue(sine, volts), 10 * std::sin(M_PI / 18), 1e-12);
  // Two values were drawn above and 25 more are drawn here, so the next is the 28th, at 27 * 10 =
  // 270 degrees.
  for (int step = 2; step < 27; ++step) nextSineValue(sine, volts);
  EXPECT_NEAR(nextSineValue(sine, volts), -10, 1e-9);  // 270 degrees
}

TEST(SineSource, RangesWithoutVoltsNeverGoNegative) {
  for (int range : {1, 2, 7, 9, 12}) {
    SineSource sine;
    // 36 steps make a full turn, including the half where the sine is below zero.
    for (int step = 0; step < 36; ++step) EXPECT_GE(nextSineValue(sine, frameTemplate(range)), 0) << range;
  }
}

TEST(SineSource, PhaseCarriesOverToTheNextRun) {
  SineSource sine;
  // Nine calls use up 0 to 80 degrees, so the tenth gives the peak at 90.
  for (int step = 0; step < 9; ++step) nextSineValue(sine, frameTemplate(3));
  EXPECT_NEAR(nextSineValue(sine, frameTemplate(3)), 10, 1e-9);  // 90 degrees
}

}  // namespace
}  // namespace meter
