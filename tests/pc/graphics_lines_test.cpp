/*
 * Checks the exact pixels of lines: dash patterns, thickness, slope, end points and the current
 * position. Rows and columns are read back as strings of '#' and '.', so an expected pattern can
 * be compared directly. Tests that set no colour count on the drawing colour 15 that holds after
 * graphics start.
 */
#include <gtest/gtest.h>

#include <array>

#include "pc/graphics.h"
#include "tests/pc/graphics_fixture.h"

namespace pc {
namespace {

using namespace pc::testing;

using LineTest = GraphicsTest;

struct StyleCase {
  LineStyle style;
  std::uint16_t user;
  const char* first32;  // the first 32 pixels of a line, from its start
};

// A pattern is 16 pixels long and repeats. The user pattern 0x8001 has its first and last bits
// set, so two lit pixels meet where one repeat ends and the next begins.
const StyleCase styleCases[] = {
    {LineStyle::Solid, 0, "################################"},
    {LineStyle::Dotted, 0, "##..##..##..##..##..##..##..##.."},
    {LineStyle::Center, 0, "######...####...######...####..."},
    {LineStyle::Dashed, 0, "#####...#####...#####...#####..."},
    {LineStyle::UserBit, 0x8001, "#..............##..............#"},
};

TEST_F(LineTest, StylesRepeatTheirPatternPixelByPixelInEveryDirection) {
  setColor(15);
  for (const StyleCase& c : styleCases) {
    clearDevice();
    setLineStyle(c.style, c.user, normalWidth);
    // The lines are 41 pixels long, enough for the 32 that are compared.
    line(10, 10, 50, 10);   // rightwards
    line(100, 20, 60, 20);  // leftwards: the pattern starts at the first point
    line(5, 30, 5, 70);     // downwards
    line(200, 10, 240, 30); // shallow diagonal: one bit per column
    const std::string expected = c.first32;
    // The line starts at x 100, so its first 32 pixels are 100 down to 69; they are read from left
    // to right and then turned round.
    std::string leftwards = rowPicture(20, 69, 100, 15);
    std::reverse(leftwards.begin(), leftwards.end());
    EXPECT_EQ(rowPicture(10, 10, 41, 15), expected) << static_cast<int>(c.style);
    EXPECT_EQ(leftwards, expected) << static_cast<int>(c.style);
    EXPECT_EQ(columnPicture(5, 30, 61, 15), expected) << static_cast<int>(c.style);
    std::string diagonal;
    // Searches each column for a lit pixel at any height, which reduces the diagonal to its
    // pattern.
    for (int x = 200; x < 232; ++x) diagonal += columnPicture(x, 0, 40, 15).find('#') != std::string::npos ? '#' : '.';
    EXPECT_EQ(diagonal, expected) << static_cast<int>(c.style);
  }
}

TEST_F(LineTest, EachLineStartsThePatternAfresh) {
  setLineStyle(LineStyle::Dashed, 0, normalWidth);
  moveTo(0, 5);
  lineTo(9, 5);
  lineTo(19, 5);
  // The first line ends after two pixels of its second dash. The second starts a full dash at x 9,
  // the shared point, so lit pixels run from 8 to 13.
  EXPECT_EQ(rowPicture(5, 0, 19, 15), "#####...######...###");
}

TEST_F(LineTest, ThickLinesAreThreePixelsAcrossTheirLongerAxis) {
  setLineStyle(LineStyle::Solid, 0, thickWidth);
  line(10, 100, 20, 100);
  line(300, 10, 300, 30);
  line(400, 100, 410, 104);
  EXPECT_EQ(columnPicture(15, 97, 103, 15), "..###..");
  EXPECT_EQ(rowPicture(20, 297, 303, 15), "..###..");
  // Only the width grows: the line still covers the 11 pixels from 10 to 20, with no extra pixel
  // at either end.
  EXPECT_EQ(rowPicture(100, 8, 22, 15), "..###########..");
  EXPECT_EQ(columnPicture(400, 97, 103, 15), "..###..") << "a shallow diagonal widens vertically";
  EXPECT_EQ(columnPicture(410, 101, 107, 15), "..###..");
}

TEST_F(LineTest, ThickStyledLinesLeaveTheGapsAcrossAllThreeRows) {
  setLineStyle(LineStyle::Dotted, 0, thickWidth);
  line(0, 50, 15, 50);
  for (const int y : {49, 50, 51}) EXPECT_EQ(rowPicture(y, 0, 15, 15), "##..##..##..##..") << y;
  EXPECT_EQ(getLineSettings().thickness, thickWidth);
  // 0xCCCC is 1100 repeated, read from the highest bit: two pixels on, two off.
  EXPECT_EQ(getLineSettings().pattern, 0xCCCC);
}

TEST_F(LineTest, LinesIncludeBothEndsAndFollowTheExactSlope) {
  line(0, 0, 10, 5);
  EXPECT_EQ(countOf(15), 11);
  EXPECT_EQ(pixelAt(0, 0), 15);
  EXPECT_EQ(pixelAt(10, 5), 15);
  // The exact height is x / 2, and halves round up: x 3 gives 1.5 and so row 2.
  for (int x = 0; x <= 10; ++x) EXPECT_EQ(pixelAt(x, (x + 1) / 2), 15) << x;
  clearDevice();
  line(7, 7, 7, 7);
  EXPECT_EQ(countOf(15), 1);
}

TEST_F(LineTest, LineToAndLineRelCarryThePositionLineDoesNot) {
  moveTo(10, 10);
  lineTo(20, 10);
  lineRel(0, 10);
  EXPECT_EQ(getX(), 20);
  EXPECT_EQ(getY(), 20);
  line(100, 100, 110, 110);
  EXPECT_EQ(getX(), 20);
  moveRel(-5, 5);
  EXPECT_EQ(getX(), 15);
  EXPECT_EQ(getY(), 25);
  // The corner (20, 10) belongs to both joined lines, so the second adds 10 pixels; the separate
  // diagonal has 11.
  EXPECT_EQ(countOf(15), 11 + 10 + 11);
}

TEST_F(LineTest, RectangleIsAnOutlineAndPolylinesJoinTheirPoints) {
  setColor(4);
  rectangle(10, 10, 20, 15);
  EXPECT_EQ(extentOf(4), (Extent{10, 10, 20, 15}));
  // The top and bottom rows have 11 pixels each; the sides add the 4 rows between them.
  EXPECT_EQ(countOf(4), 2 * 11 + 2 * 4);
  EXPECT_EQ(pixelAt(15, 12), 0);

  clearDevice();
  // The first point is repeated at the end to close the outline.
  const std::array<Point, 4> triangle{{{100, 100}, {120, 100}, {100, 120}, {100, 100}}};
  drawPoly(triangle);
  EXPECT_EQ(extentOf(4), (Extent{100, 100, 120, 120}));
  EXPECT_EQ(pixelAt(110, 110), 4);
  EXPECT_EQ(pixelAt(105, 105), 0);
  // Shared corners count once: 21 for the top, 20 new ones on the slanted side and 19 on the left
  // side, where both ends are already set.
  EXPECT_EQ(countOf(4), 21 + 20 + 19);
}

}  // namespace
}  // namespace pc
