/*
 * Checks how view port, clipping and screen edge limit what is drawn. Each test sets a port, draws
 * in coordinates relative to it and then examines absolute pixels through the fixture. With
 * clipping on, drawing stops at the port; with clipping off, it may leave the port but not the
 * screen.
 */
#include <gtest/gtest.h>

#include "pc/graphics.h"
#include "tests/pc/graphics_fixture.h"

namespace pc {
namespace {

using namespace pc::testing;

using ClipTest = GraphicsTest;

// The view port (100, 50)-(199, 149) is 100 x 100 pixels; shapes are given relative to it.
constexpr int portLeft = 100;
// Top edge of the port, added to a relative y to get the screen row.
constexpr int portTop = 50;
constexpr int portRight = 199;
constexpr int portBottom = 149;

struct EdgeCase {
  const char* edge;
  int x1, y1, x2, y2;  // relative to the view port, crossing one edge
  Extent clipped;      // absolute extent with clipping on
  Extent unclipped;    // absolute extent with clipping off
};

// In the "left" case x runs from -30 to 30, on the screen from 70 to 130; clipping cuts it to 100
// to 130. The other three cases work the same way at their own edge.
const EdgeCase edgeCases[] = {
    {"left", -30, 40, 30, 40, {100, 90, 130, 90}, {70, 90, 130, 90}},
    {"right", 80, 40, 130, 40, {180, 90, 199, 90}, {180, 90, 230, 90}},
    {"top", 40, -20, 40, 20, {140, 50, 140, 70}, {140, 30, 140, 70}},
    {"bottom", 40, 90, 40, 120, {140, 140, 140, 149}, {140, 140, 140, 170}},
};

TEST_F(ClipTest, LineCrossingAnEdgeStopsAtItOnlyWithClippingOn) {
  for (const EdgeCase& c : edgeCases) {
    for (const bool clip : {true, false}) {
      // Wipes the previous line, which would otherwise widen the extent measured for this one.
      clearDevice();
      setViewPort(portLeft, portTop, portRight, portBottom, clip);
      setColor(14);
      line(c.x1, c.y1, c.x2, c.y2);
      EXPECT_EQ(extentOf(14), clip ? c.clipped : c.unclipped) << c.edge << (clip ? " clipped" : " unclipped");
    }
  }
}

TEST_F(ClipTest, BarCrossingAnEdgeFillsOnlyTheInsidePart) {
  for (const EdgeCase& c : edgeCases) {
    clearDevice();
    setViewPort(portLeft, portTop, portRight, portBottom, true);
    setFillStyle(FillPattern::Solid, 2);
    // Two more pixels on either side in y turn a level line into a bar of 5 rows: the "left" case
    // keeps 31 x 5 = 155 pixels.
    bar(c.x1, c.y1 - 2, c.x2, c.y2 + 2);
    const Extent e = extentOf(2);
    EXPECT_GE(e.left, portLeft) << c.edge;
    EXPECT_LE(e.right, portRight) << c.edge;
    EXPECT_GE(e.top, portTop) << c.edge;
    EXPECT_LE(e.bottom, portBottom) << c.edge;
    // A count equal to the area of the extent proves that the part inside has no holes.
    EXPECT_EQ(countOf(2), (e.right - e.left + 1) * (e.bottom - e.top + 1)) << c.edge << ": the part inside is full";
  }
}

TEST_F(ClipTest, DiagonalLeavesAtTheSamePixelWhetherClippedOrNot) {
  setViewPort(portLeft, portTop, portRight, portBottom, false);
  setColor(5);
  // Runs from (50, 30) to (250, 170) on the screen, entering and leaving the port at a slant.
  // Clipping must keep the original slope: a line drawn afresh between the cut ends could round to
  // other pixels.
  line(-50, -20, 150, 120);
  std::vector<std::uint8_t> inside;
  for (int y = portTop; y <= portBottom; ++y)
    for (int x = portLeft; x <= portRight; ++x) inside.push_back(static_cast<std::uint8_t>(pixelAt(x, y)));
  clearDevice();
  setViewPort(portLeft, portTop, portRight, portBottom, true);
  line(-50, -20, 150, 120);
  std::size_t i = 0;
  for (int y = portTop; y <= portBottom; ++y)
    for (int x = portLeft; x <= portRight; ++x) ASSERT_EQ(pixelAt(x, y), inside[i++]) << x << "," << y;
  // The line is wider than high, so it has one pixel in each column it crosses.
  EXPECT_EQ(countOf(5), extentOf(5).right - extentOf(5).left + 1);
}

TEST_F(ClipTest, FarAwayCoordinatesDrawTheVisiblePartAtOnce) {
  setColor(9);
  // The ends are 4000000000 apart, more than a 32-bit int holds, and stepping through all those
  // pixels would take far too long.
  line(-2000000000, 240, 2000000000, 240);
  EXPECT_EQ(countOf(9), 640);
  line(320, 2000000000, 320, -2000000000);
  // The upright line has 480 pixels, one of them shared with the level line.
  EXPECT_EQ(countOf(9), 640 + 479);
}

TEST_F(ClipTest, NothingLeavesTheScreenWithClippingOff) {
  setViewPort(600, 440, 639, 479, false);
  setFillStyle(FillPattern::Solid, 3);
  // Would reach (700, 540); without clipping the screen edge at (639, 479) still stops it.
  bar(0, 0, 100, 100);
  EXPECT_EQ(extentOf(3), (Extent{600, 440, 639, 479}));
}

TEST_F(ClipTest, PositionsAreRelativeToTheViewPort) {
  setViewPort(portLeft, portTop, portRight, portBottom, true);
  putPixel(3, 4, 12);
  EXPECT_EQ(pixelAt(portLeft + 3, portTop + 4), 12);
  EXPECT_EQ(getPixel(3, 4), 12);
  // Moves away from the origin first, so that the reset by the next setViewPort can be seen.
  moveTo(7, 7);
  setViewPort(0, 0, 639, 479, true);
  EXPECT_EQ(getX(), 0) << "a new view port homes the position";
  EXPECT_EQ(getPixel(-1, 0), 0);
}

TEST_F(ClipTest, ClearViewPortFillsOnlyThePortAndForgetsItsTexts) {
  // A background other than black makes the cleared area countable.
  setBkColor(7);
  outTextXY(0, 0, "out");
  setViewPort(portLeft, portTop, portRight, portBottom, true);
  outTextXY(10, 10, "in");
  clearViewPort();
  EXPECT_EQ(extentOf(7), (Extent{portLeft, portTop, portRight, portBottom}));
  EXPECT_EQ(countOf(7), 100 * 100);
  // The port's text is forgotten with its pixels, while "out", which starts outside the port,
  // stays recorded.
  ASSERT_EQ(video().drawnTexts.size(), 1u);
  EXPECT_EQ(video().drawnTexts[0].text, "out");
  clearDevice();
  EXPECT_EQ(countOf(7), 640 * 480);
  EXPECT_TRUE(video().drawnTexts.empty());
}

TEST_F(ClipTest, FourColourBackgroundIsTheColourThatIndexZeroShows) {
  ASSERT_EQ(initGraphics(VideoMode::Cga320x200), GraphResult::Ok);
  setBkColor(1);
  setCgaPalette(1);
  clearDevice();
  // The pixels hold index 0, not 1; the chosen background colour appears only when the palette
  // translates the index.
  EXPECT_EQ(countOf(0), 320 * 200);
  EXPECT_EQ(shownColour(video(), 0), standardColour(1));
  EXPECT_EQ(shownColour(video(), 3), standardColour(7));
}

}  // namespace
}  // namespace pc
