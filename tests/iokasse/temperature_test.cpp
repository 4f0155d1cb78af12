/*
 * Checks the conversions from raw readings to temperatures, bar colours and bar values with fixed
 * numbers at the ends of their ranges, where clamping and the colour change take effect.
 */
#include <gtest/gtest.h>

#include "iokasse/temperature.h"

namespace iokasse {
namespace {

TEST(Temperature, SensorReadingsAndTheirBars) {
  struct Case {
    std::uint16_t reading;
    double celsius;
    double shown;  // clamped to the 16-channel screen's -40..100
    int colour;
  };
  // Eight counts make one degree, and the temperature falls as the reading rises: 0 lies 1095
  // counts below the 80 degree point, so 80 + 1095 / 8 = 216.875.
  const Case cases[] = {
      {1095, 80, 80, 4},
      {1895, -20, -20, 1},
      {0, 216.875, 100, 4},
      {4095, -295, -40, 1},
  };
  for (const Case& c : cases) {
    double t = sensorTemperature(c.reading);
    EXPECT_DOUBLE_EQ(t, c.celsius) << c.reading;
    double shown = clampedTo(t, -40, 100);
    EXPECT_DOUBLE_EQ(shown, c.shown) << c.reading;
    EXPECT_EQ(temperatureBarColour(shown), c.colour) << c.reading;
  }
}

TEST(Temperature, Pt100ZeroIsBlueAndFullReadingNearBoiling) {
  EXPECT_DOUBLE_EQ(pt100Temperature(2600), 0);
  EXPECT_EQ(temperatureBarColour(pt100Temperature(2600)), 1);
  EXPECT_NEAR(pt100Temperature(3600), 99.9, 0.05);
  EXPECT_EQ(temperatureBarColour(pt100Temperature(2601)), 4);
}

TEST(Temperature, BarValueIsTheUpperEightBitsKeptInsideTheWindow) {
  struct Case {
    std::uint16_t reading;
    int value;
  };
  // The reading is divided by 16 and kept at 1 or more: 15 gives 0 and is raised to 1, while 4079
  // gives 254 and 4080 gives 255.
  const Case cases[] = {{0, 1}, {15, 1}, {16, 1}, {32, 2}, {2048, 128}, {4079, 254}, {4080, 255}, {4095, 255}};
  for (const Case& c : cases) EXPECT_EQ(barValue(c.reading), c.value) << c.reading;
}

}  // namespace
}  // namespace iokasse
