/*
 * Pins down the arithmetic behind a graph without drawing anything. The first tests set ranges on
 * a window and read back the scale and the axis position; the later ones call the tick functions
 * directly with values on both sides of their limits. Every window goes through initWindow before
 * its range or texts are set.
 */
#include <gtest/gtest.h>

#include <string>

#include "graphwin/graph_window.h"
#include "graphwin/ticks.h"

namespace graphwin {
namespace {

TEST(ScalingTest, YRangeIncludesZeroAndSpansRows25To445) {
  struct Case {
    double yMin, yMax;
    double wantMin, wantMax, yScale;
    int y0;
  };
  // The 420 rows are shared out over the range after it has been stretched to include 0. For 2 ...
  // 5 that is 0 ... 5, so 420 / 5 = 84 rows a unit, negative because rows grow downwards. For -1
  // ... 3 it is 105 a unit, which puts zero at 445 - 105 = 340. An empty range at 0 becomes 0 ...
  // 1.
  for (Case c : {
           Case{-1, 1, -1, 1, -210, 235},
           Case{2, 5, 0, 5, -84, 445},
           Case{0, 0, 0, 1, -420, 445},
           Case{-3, -1, -3, 0, -140, 25},
           Case{-1, 3, -1, 3, -105, 340},
       }) {
    GraphWindow w;
    initWindow(w);
    setYRange(w, c.yMin, c.yMax);
    EXPECT_EQ(w.yMin, c.wantMin) << c.yMin << " ... " << c.yMax;
    EXPECT_EQ(w.yMax, c.wantMax) << c.yMin << " ... " << c.yMax;
    EXPECT_DOUBLE_EQ(w.yScale, c.yScale) << c.yMin << " ... " << c.yMax;
    EXPECT_EQ(w.y0, c.y0) << c.yMin << " ... " << c.yMax;
  }
}

TEST(ScalingTest, XRangeSpans620Columns) {
  struct Case {
    double xMin, xMax, wantMax, xScale;
  };
  // Unlike y, the x range need not include 0: 5 ... 36 gives 620 / 31 = 20 columns a unit. Equal
  // ends are widened to avoid a division by zero.
  for (Case c : {Case{0, 0, 1, 620}, Case{0, 62, 62, 10}, Case{5, 36, 36, 20}, Case{-1, 0, 0, 620}}) {
    GraphWindow w;
    initWindow(w);
    setXRange(w, c.xMin, c.xMax);
    EXPECT_EQ(w.xMax, c.wantMax) << c.xMin << " ... " << c.xMax;
    EXPECT_DOUBLE_EQ(w.xScale, c.xScale) << c.xMin << " ... " << c.xMax;
    EXPECT_EQ(w.x0, 10);
  }
}

TEST(ScalingTest, WindowDefaults) {
  GraphWindow& w = unitWindow();
  initWindow(w);
  EXPECT_EQ(width(w), 640);
  EXPECT_EQ(height(w), 480);
  EXPECT_EQ(w.leftTitle, " ");
  EXPECT_EQ(w.axisName, "");
  EXPECT_EQ((std::array{w.axisColour, w.textColour, w.backColour, w.statusTextColour, w.statusBackColour}),
            (std::array{1, 15, 0, 0, 15}));
  EXPECT_EQ(w.y0, 235);
}

TEST(ScalingTest, TextsAreCutTo80Characters) {
  GraphWindow w;
  initWindow(w);
  std::string longText(100, 'x');
  setTitles(w, longText, "right");
  setAxisName(w, longText);
  EXPECT_EQ(w.leftTitle.size(), 80u);
  EXPECT_EQ(w.rightTitle, "right");
  EXPECT_EQ(w.axisName.size(), 80u);
}

TEST(TickTest, XTicksEveryPowerOfTenSamples) {
  struct Case {
    int samples;
    long long k;
  };
  // The step grows tenfold as soon as there would be more than 120 ticks: 1200 samples give 120
  // ticks at step 10, 1201 need step 100.
  for (Case c : {Case{3, 1}, Case{50, 1}, Case{120, 1}, Case{121, 10}, Case{640, 10}, Case{1200, 10},
                 Case{1201, 100}, Case{32767, 1000}})
    EXPECT_EQ(xTickSamples(c.samples), c.k) << c.samples << " samples";
}

TEST(TickTest, YTickStepGivesAtLeastFourTicks) {
  struct Case {
    double largest, step;
  };
  // The step is the largest power of ten that fits at least four times: 4 / 1 is enough, but 3.99
  // / 1 is not and falls to 0.1.
  for (Case c : {Case{7.3, 1}, Case{3, 0.1}, Case{4, 1}, Case{3.99, 0.1}, Case{1, 0.1}, Case{10, 1},
                 Case{0.5, 0.1}, Case{37.2, 1}, Case{40, 10}, Case{0.006, 0.001}, Case{250, 10}}) {
    EXPECT_NEAR(yTickStep(c.largest), c.step, c.step * 1e-9) << "largest " << c.largest;
  }
}

// The main point is that the search ends at all. A tiny range may give a step of 0, a huge one may
// not.
TEST(TickTest, YTickSearchStopsOnDegenerateRange) {
  EXPECT_GE(yTickStep(1e-300), 0);
  EXPECT_GT(yTickStep(1e300), 0);
}

TEST(TickTest, StepFormatShowsSevenDecimalsOrStar) {
  struct Case {
    double step;
    std::string text;
  };
  // The star marks a step too small for seven decimals to show, which would otherwise read as
  // plain zero.
  for (const Case& c : {Case{0.1, "0.1000000"}, Case{1, "1.0000000"}, Case{2.5e-9, "0.0000000*"},
                        Case{10, "10.0000000"}, Case{1000, "1000.0000000"}, Case{0.0001, "0.0001000"},
                        Case{1e-7, "0.0000001"}, Case{5e-8, "0.0000000*"}, Case{0.25, "0.2500000"}})
    EXPECT_EQ(formatTickStep(c.step), c.text) << "step " << c.step;
}

}  // namespace
}  // namespace graphwin
