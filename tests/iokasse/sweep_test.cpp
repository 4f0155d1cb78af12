// The sweep task's ring of display values, and its redraw that erases the curve it drew before.
#include "iokasse/sweep.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "iokasse/box_driver.h"
#include "iokasse/graph_screen.h"
#include "pc/video.h"

namespace iokasse {
namespace {

class Sweep : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("LABKIT_GRAPHICS");
    openGraphScreen(7);
  }
  void TearDown() override {
    stopSweep();
    closeGraphScreen();
  }
  static int pixel(int x, int y) { return pc::video().pixels[static_cast<std::size_t>(y) * 640 + x]; }
  // Leaves the value in the shared driver record before the step runs, because sweepStep takes no
  // argument and must find it there.
  static void interrupt(std::uint16_t displayValue) {
    boxDriver().displayValue = displayValue;
    sweepStep();
  }
};

TEST_F(Sweep, KeepsEveryDividerthDisplayValueInARing) {
  startSweep(2, 3, 10);
  EXPECT_TRUE(boxDriver().tasks.captureIdle) << "the oscilloscope's capture stays quiet";
  // With a divider of 2 the 25, 47, 68 and 80 are kept, each divided by 10 without a remainder: 2,
  // 4, 6, 8. The fourth point wraps round onto points[0], so the 8 replaces the 2.
  for (std::uint16_t v : {11, 25, 31, 47, 52, 68, 75, 80}) interrupt(v);
  SweepTask& s = sweepTask();
  EXPECT_EQ(s.index, 1) << "four points in a ring of three";
  EXPECT_EQ(s.points[0].y, 8);
  EXPECT_EQ(s.points[1].y, 4);
  EXPECT_EQ(s.points[2].y, 6);
  setSweepDivider(1);
  interrupt(100);  // the running count of 2 goes on
  EXPECT_EQ(s.index, 1);
  interrupt(90);
  interrupt(120);
  EXPECT_EQ(s.index, 0);
  EXPECT_EQ(s.points[2].y, 12);
}

TEST_F(Sweep, RedrawStartsAtTheOldestPointAndErasesTheCurveBefore) {
  defineWindow(1, 100, 100, 10, 20, 15);
  startSweep(1, 4, 1);
  for (std::uint16_t v : {2, 4, 6, 8, 10}) interrupt(v);  // the 2 is overwritten; the oldest is the 4
  SweepTask& s = sweepTask();
  // Index 1 is the next slot to be written and so holds the oldest point. The drawing order is 4,
  // 6, 8, 10, and shown keeps that order for the next redraw to erase by.
  redrawSweep(s.points.data(), s.shown.data(), s.index, 4, 1, 4, 15);
  EXPECT_EQ(s.shown[0], 4);
  EXPECT_EQ(s.shown[3], 10);
  EXPECT_EQ(pixel(100, 104), 4);
  EXPECT_EQ(pixel(103, 110), 4);

  // Four new values fill the whole ring, so the index is back at 1 and the flat curve lies on row
  // 100 + 3.
  for (std::uint16_t v : {3, 3, 3, 3}) interrupt(v);
  redrawSweep(s.points.data(), s.shown.data(), s.index, 4, 1, 4, 15);
  EXPECT_EQ(pixel(100, 104), 15) << "the old curve is gone";
  EXPECT_EQ(pixel(103, 110), 15);
  for (int x = 100; x < 104; ++x) EXPECT_EQ(pixel(x, 103), 4) << x;
}

}  // namespace
}  // namespace iokasse
