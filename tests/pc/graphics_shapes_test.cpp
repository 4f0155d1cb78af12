/*
 * Draws bars, pie slices, circles and arcs, then reads the screen back and compares extents, pixel
 * counts, single pixels and rows turned into strings of '#' and '.'. Several tests set no colour
 * and rely on the fixture starting with 15 on background 0. Where a new shape replaces an old one,
 * clearDevice comes in between, because extents and counts take in everything of a colour, not
 * just the last shape.
 */
#include <gtest/gtest.h>

#include "pc/graphics.h"
#include "tests/pc/graphics_fixture.h"

namespace pc {
namespace {

using namespace pc::testing;

using ShapeTest = GraphicsTest;

// How many pixels of the colour join the given one, neighbours diagonal ones included.
int reachableFrom(int x, int y, int colour) {
  // Flood fill with its own stack. Several neighbours can push the same pixel before it is
  // handled, so it is marked and counted when popped, not when pushed.
  std::vector<bool> seen(video().pixels.size());
  std::vector<Point> todo{{x, y}};
  int reached = 0;
  while (!todo.empty()) {
    const Point p = todo.back();
    todo.pop_back();
    if (p.x < 0 || p.y < 0 || p.x >= video().width || p.y >= video().height) continue;
    const std::size_t at = static_cast<std::size_t>(p.y) * video().width + p.x;
    if (seen[at] || pixelAt(p.x, p.y) != colour) continue;
    seen[at] = true;
    ++reached;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) todo.push_back({p.x + dx, p.y + dy});
  }
  return reached;
}

TEST_F(ShapeTest, BarFillsBetweenCornersGivenInAnyOrder) {
  setFillStyle(FillPattern::Solid, 4);
  bar(30, 25, 10, 20);
  EXPECT_EQ(extentOf(4), (Extent{10, 20, 30, 25}));
  EXPECT_EQ(countOf(4), 21 * 6);
}

TEST_F(ShapeTest, EmptyFillPaintsTheBackground) {
  setBkColor(7);
  clearDevice();
  setFillStyle(FillPattern::Solid, 1);
  bar(0, 0, 50, 50);
  // The colour given with the empty pattern has no effect: the inner bar comes out in background
  // 7, not in 1.
  setFillStyle(FillPattern::Empty, 1);
  bar(10, 10, 20, 20);
  EXPECT_EQ(pixelAt(15, 15), 7);
  EXPECT_EQ(pixelAt(25, 25), 1);
  EXPECT_EQ(countOf(1), 51 * 51 - 11 * 11);
}

TEST_F(ShapeTest, WholePieIsFilledInsideItsOutlineAndNothingOutside) {
  setColor(14);
  setFillStyle(FillPattern::Solid, 2);
  pieSlice(100, 100, 0, 360, 20);
  EXPECT_EQ(extentOf(14), (Extent{80, 80, 120, 120}));
  for (const Point p : {Point{80, 100}, Point{120, 100}, Point{100, 80}, Point{100, 120}}) EXPECT_EQ(pixelAt(p.x, p.y), 14);
  const Extent fill = extentOf(2);
  EXPECT_GT(fill.left, 80);
  EXPECT_LT(fill.right, 120);
  // (113,113) is 13 * 1.41 = 18.4 from the centre, inside radius 20; (116,116) is 22.6 away,
  // outside.
  for (const Point p : {Point{100, 100}, Point{113, 113}, Point{81, 100}}) EXPECT_EQ(pixelAt(p.x, p.y), 2) << p.x << "," << p.y;
  EXPECT_EQ(pixelAt(116, 116), 0);
  for (int y = 80; y <= 120; ++y) {
    const std::string black = rowPicture(y, 78, 122, 0);
    // Here '#' is black and '.' is painted. The row starts and ends two pixels beyond the pie, so
    // there is always black after it; the first black after the paint begins must come right after
    // the last painted pixel, or there is a hole.
    const std::size_t first = black.find('.');
    const std::size_t last = black.rfind('.');
    EXPECT_EQ(black.find('#', first), last + 1) << "row " << y << " has a hole: " << black;
  }
}

struct SliceCase {
  int start;
  int end;
  bool upperRight, upperLeft, lowerLeft, lowerRight;
};

TEST_F(ShapeTest, SlicesFillOnlyTheirAngles) {
  // Angles run counterclockwise from the right while y grows downwards, so 0 to 90 is the upper
  // right quarter. The four probes lie 15 * 1.41 = 21.2 from the centre, well inside radius 30.
  const SliceCase cases[] = {
      {0, 90, true, false, false, false},
      {90, 270, false, true, true, false},
      {270, 90, true, false, false, true},  // an end below the start is one turn later
      {90, 0, false, true, true, true},
      {-90, 0, false, false, false, true},
  };
  setFillStyle(FillPattern::Solid, 2);
  setColor(2);
  for (const SliceCase& c : cases) {
    clearDevice();
    pieSlice(100, 100, c.start, c.end, 30);
    EXPECT_EQ(pixelAt(115, 85) == 2, c.upperRight) << c.start << "-" << c.end;
    EXPECT_EQ(pixelAt(85, 85) == 2, c.upperLeft) << c.start << "-" << c.end;
    EXPECT_EQ(pixelAt(85, 115) == 2, c.lowerLeft) << c.start << "-" << c.end;
    EXPECT_EQ(pixelAt(115, 115) == 2, c.lowerRight) << c.start << "-" << c.end;
  }
}

TEST_F(ShapeTest, SmallCircleIsRoundAndHollow) {
  circle(50, 50, 2);
  EXPECT_EQ(rowPicture(48, 48, 52, 15), ".###.");
  EXPECT_EQ(rowPicture(49, 48, 52, 15), "#...#");
  EXPECT_EQ(rowPicture(50, 48, 52, 15), "#...#");
  EXPECT_EQ(rowPicture(51, 48, 52, 15), "#...#");
  EXPECT_EQ(rowPicture(52, 48, 52, 15), ".###.");
  clearDevice();
  circle(50, 50, 0);
  EXPECT_EQ(countOf(15), 1);
}

TEST_F(ShapeTest, CircleOutlineHasNoGapsAndMirrorsItself) {
  circle(200, 200, 37);
  EXPECT_EQ(extentOf(15), (Extent{163, 163, 237, 237}));
  // Top against bottom, left against right, then row against column, which mirrors the circle
  // across its diagonal.
  for (int d = 0; d <= 37; ++d) {
    EXPECT_EQ(rowPicture(200 - d, 150, 250, 15), rowPicture(200 + d, 150, 250, 15)) << d;
    EXPECT_EQ(columnPicture(200 - d, 150, 250, 15), columnPicture(200 + d, 150, 250, 15)) << d;
    EXPECT_EQ(rowPicture(200 - d, 150, 250, 15), columnPicture(200 - d, 150, 250, 15)) << d;
  }
  EXPECT_EQ(pixelAt(200, 200), 0);
  EXPECT_EQ(reachableFrom(200, 163, 15), countOf(15)) << "the outline is one closed curve";
}

TEST_F(ShapeTest, ArcsDrawOnlyTheirAnglesAndThickCurvesAreThreeRings) {
  arc(100, 100, 0, 90, 20);
  EXPECT_EQ(extentOf(15), (Extent{100, 80, 120, 100}));
  clearDevice();
  setLineStyle(LineStyle::Dotted, 0, thickWidth);
  circle(100, 100, 20);
  // Rings of radius 19, 20 and 21 give columns 79 to 81 and 119 to 121, with 37 blank ones
  // between.
  EXPECT_EQ(rowPicture(100, 79, 121, 15), "###" + std::string(37, '.') + "###") << "curves ignore the line style";
}

TEST_F(ShapeTest, CirclesOfTheNarrowModeAreCorrectedForItsTallPixels) {
  ASSERT_EQ(initGraphics(VideoMode::Ega640x350), GraphResult::Ok);
  EXPECT_EQ(getAspectRatio().xAspect, 7750);
  circle(100, 100, 40);
  // The vertical radius is 40 * 7750 / 10000 = 31, so rows 69 to 131; the horizontal one stays 40.
  EXPECT_EQ(extentOf(15), (Extent{60, 69, 140, 131}));
  setAspectRatio(10000, 10000);
  clearDevice();
  circle(100, 100, 40);
  EXPECT_EQ(extentOf(15), (Extent{60, 60, 140, 140}));
}

}  // namespace
}  // namespace pc
