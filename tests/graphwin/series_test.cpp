/*
 * Tests a series first as a store of values and then as pixels on the screen. Samples are appended
 * after initSeries and a start value is kept apart from them; draw then joins them with lines
 * (style 0), as steps (style 1) or as steps from zero with a circle (style -1). The drawing tests
 * use a curve colour that nothing else on the screen has, so single pixels and pixel counts show
 * exactly what was drawn.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "graphics_fixture.h"
#include "graphwin/graph_series.h"
#include "graphwin/graph_window.h"

namespace graphwin {
namespace {

constexpr int curve = 3;

TEST(GraphSeriesTest, InitEmptiesAndAppendTracksRangeWithZero) {
  GraphSeries s;
  // The series is made dirty first, so that the checks after initSeries prove a real reset.
  setColour(s, 7);
  setMarkers(s, false);
  append(s, 9);
  initSeries(s, 0.5);
  EXPECT_EQ(s.last, -1);
  EXPECT_EQ(s.values[1], 0);
  EXPECT_TRUE(s.markers);
  EXPECT_EQ(s.colour, 0);
  EXPECT_EQ(s.T, 0.5);
  append(s, 3);
  append(s, 5);
  // Zero counts in the range even though the samples are 3 and 5.
  EXPECT_EQ(minimum(s), 0);
  EXPECT_EQ(maximum(s), 5);
  append(s, -2);
  EXPECT_EQ(minimum(s), -2);
  EXPECT_EQ(s.last, 2);
  // Index 0 is reserved for the start value, so the sample numbered n, counted from 0, is in
  // values[n + 1].
  EXPECT_EQ(s.values[3], -2);
  EXPECT_FALSE(s.hasStart);
  setStart(s, 8);
  EXPECT_TRUE(s.hasStart);
  EXPECT_EQ(s.values[0], 8);
  EXPECT_EQ(maximum(s), 5) << "the start value is not a sample";
}

TEST(GraphSeriesTest, KeepsAtMost641Values) {
  GraphSeries s;
  initSeries(s, 1);
  // The last four values are dropped rather than pushing out older ones, so the maximum stays 641.
  for (int i = 1; i <= 645; ++i) append(s, i);
  EXPECT_EQ(s.last, 640);
  EXPECT_EQ(s.values[641], 641);
  EXPECT_EQ(maximum(s), 641);
}

// The unit window scaled so that x = t is column 10 + 62t and y is row 445 - 100y.
class SeriesDrawingTest : public GraphicsTest {
 protected:
  // The base set-up must run first, since it resets the window and would undo the ranges. The
  // upper end 4.2 gives 420 / 4.2 = 100 rows a unit.
  void SetUp() override {
    GraphicsTest::SetUp();
    setXRange(unitWindow(), 0, 10);
    setYRange(unitWindow(), 0, 4.2);
  }
  // Samples are 1 apart in t, so sample n is at column 10 + 62n. Markers stay on, as initSeries
  // leaves them.
  static GraphSeries series(int style, std::initializer_list<double> values) {
    GraphSeries s;
    initSeries(s, 1);
    setColour(s, curve);
    setStyle(s, style);
    for (double v : values) append(s, v);
    return s;
  }
  static bool horizontal(int row, int from, int to) {
    for (int x = from; x <= to; ++x)
      if (pixel(x, row) != curve) return false;
    return true;
  }
  static bool vertical(int column, int from, int to) {
    for (int y = from; y <= to; ++y)
      if (pixel(column, y) != curve) return false;
    return true;
  }
};

TEST_F(SeriesDrawingTest, LineStyleJoinsValues) {
  draw(series(0, {1, 2, 2}));
  EXPECT_EQ(pixel(10, 345), curve);
  EXPECT_EQ(pixel(72, 245), curve);
  // The middle of the line from (10, 345) to (72, 245) is (41, 295); a column to either side is
  // accepted for rounding.
  EXPECT_TRUE(vertical(41, 295, 295) || vertical(40, 295, 295) || vertical(42, 295, 295));
  EXPECT_TRUE(horizontal(245, 72, 134));
  EXPECT_EQ(pixel(8, 345), 0) << "no markers on lines";
}

TEST_F(SeriesDrawingTest, StepsWithoutStartValueRepeatTheFirst) {
  // The value 1 is held from column 10 to 72 and 2 from 72 to 134, where the curve ends without
  // rising to 3.
  draw(series(1, {1, 2, 3}));
  EXPECT_TRUE(horizontal(345, 10, 72));
  EXPECT_TRUE(vertical(72, 245, 345));
  EXPECT_TRUE(horizontal(245, 72, 134));
  EXPECT_EQ(pixel(160, 145), 0) << "the last value is not drawn";
  EXPECT_EQ(pixel(134, 200), 0);
  // Markers at the corners of a short series.
  EXPECT_EQ(pixel(8, 345), curve);
  // Markers reach two pixels from the corner, here (72, 245).
  EXPECT_EQ(pixel(70, 245), curve);
  EXPECT_EQ(pixel(10, 343), curve);
}

TEST_F(SeriesDrawingTest, StepsWithStartValueBeginThere) {
  GraphSeries s = series(1, {1, 2});
  setStart(s, 0.5);
  draw(s);
  // The start value 0.5 is row 395, and the curve rises from there to row 345 for the first
  // sample.
  EXPECT_TRUE(vertical(10, 345, 395));
  EXPECT_TRUE(horizontal(345, 10, 72));
  EXPECT_EQ(pixel(30, 245), 0);
}

TEST_F(SeriesDrawingTest, StepsWithoutMarkers) {
  GraphSeries s = series(1, {1, 2, 3});
  setMarkers(s, false);
  draw(s);
  EXPECT_EQ(pixel(70, 245), 0);
  EXPECT_TRUE(horizontal(245, 72, 134));
}

TEST_F(SeriesDrawingTest, MarkersOnlyBelowThirtyValues) {
  setXRange(unitWindow(), 0, 40);  // 15.5 columns a sample: the corner of the second step is (26, 245)
  for (int count : {29, 30}) {
    pc::clearDevice();
    GraphSeries s = series(1, {});
    for (int i = 0; i < count; ++i) append(s, i % 2 ? 2 : 1);
    draw(s);
    EXPECT_EQ(pixel(24, 245), count < 30 ? curve : 0) << count << " values";
    EXPECT_EQ(pixel(26, 243), count < 30 ? curve : 0) << count << " values";
  }
}

TEST_F(SeriesDrawingTest, NegativeStyleStartsAtZeroWithCircle) {
  // The curve leaves zero at (10, 445) and goes straight up to the second value, 2, at row 245.
  draw(series(-1, {1, 2, 3}));
  EXPECT_EQ(pixel(12, 445), curve) << "circle at the start";
  EXPECT_EQ(pixel(8, 445), curve);
  EXPECT_TRUE(vertical(10, 245, 445));
  EXPECT_TRUE(horizontal(245, 10, 72));
  EXPECT_TRUE(vertical(72, 145, 245));
  EXPECT_EQ(pixel(40, 345), 0) << "the first value is not drawn";
}

TEST_F(SeriesDrawingTest, EmptySeriesDrawsOnlyTheCircleOfNegativeStyle) {
  draw(series(0, {}));
  draw(series(1, {}));
  EXPECT_EQ(countPixels(curve), 0);
  draw(series(-1, {}));
  EXPECT_EQ(countPixels(curve), 12);
  EXPECT_EQ(pixel(12, 445), curve);
}

TEST_F(SeriesDrawingTest, PointsFarOffScreenAreSkipped) {
  // Both segments that touch the far point are left out, so just the last one remains: columns 134
  // to 196, which is 63 pixels.
  draw(series(0, {1, 1e6, 1, 1}));
  EXPECT_TRUE(horizontal(345, 134, 196));
  EXPECT_EQ(countPixels(curve), 63);
}

}  // namespace
}  // namespace graphwin
