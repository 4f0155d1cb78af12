/*
 * Writes text in graphics mode and checks it in two ways: by the pixels on the screen and by the
 * drawnTexts list, which records what was written, where and in which colour. Full block glyphs
 * stand in for text where the box matters, since their pixels fill it completely. Glyphs are 8 x 8
 * before magnification, and the expected sizes and positions follow from that.
 */
#include <gtest/gtest.h>

#include "pc/font.h"
#include "pc/graphics.h"
#include "tests/pc/graphics_fixture.h"

namespace pc {
namespace {

using namespace pc::testing;

using TextTest = GraphicsTest;

constexpr const char* twoBlocks = "\xDB\xDB";  // full block glyphs: their pixels are the text box

TEST_F(TextTest, MagnificationScalesTheBoxAndEveryGlyphPixel) {
  for (const int m : {1, 2, 3}) {
    clearDevice();
    setTextMagnification(m);
    outTextXY(100, 50, twoBlocks);
    EXPECT_EQ(textWidth(twoBlocks), 16 * m);
    EXPECT_EQ(textHeight(twoBlocks), 8 * m);
    EXPECT_EQ(extentOf(15), (Extent{100, 50, 100 + 16 * m - 1, 50 + 8 * m - 1})) << m;
    // Extent and count together prove a solid box: for m = 3 it is 48 x 24, so 1152 pixels with
    // none missing.
    EXPECT_EQ(countOf(15), 16 * m * 8 * m) << m;
  }
}

TEST_F(TextTest, GlyphsComeFromTheFontPixelByPixelAndLeaveTheRestAlone) {
  const FontLoad load = consoleFont(8);
  ASSERT_TRUE(load.font) << load.error;
  setFillStyle(FillPattern::Solid, 1);
  // Text is drawn over colour 1 rather than the background, so a glyph that also painted its empty
  // pixels would be noticed.
  bar(0, 0, 40, 40);
  setColor(14);
  setTextMagnification(2);
  outTextXY(4, 4, "A");
  // At magnification 2 each font pixel covers 2 x 2 screen pixels, hence the halved coordinates in
  // the lookup.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(pixelAt(4 + x, 4 + y), load.font->pixel('A', x / 2, y / 2) ? 14 : 1) << x << "," << y;
}

struct JustifyCase {
  HorizJustify horizontal;
  VertJustify vertical;
  int left;  // of the 32 x 16 box drawn at (200, 100)
  int top;
};

TEST_F(TextTest, JustificationPlacesTheBoxAroundThePoint) {
  // Centring takes off half the box, 200 - 16 = 184 and 100 - 8 = 92; right and bottom take off
  // all of it, 200 - 32 = 168 and 100 - 16 = 84.
  const JustifyCase cases[] = {
      {HorizJustify::Left, VertJustify::Top, 200, 100},     {HorizJustify::Center, VertJustify::Top, 184, 100},
      {HorizJustify::Right, VertJustify::Top, 168, 100},    {HorizJustify::Left, VertJustify::Center, 200, 92},
      {HorizJustify::Center, VertJustify::Center, 184, 92}, {HorizJustify::Right, VertJustify::Center, 168, 92},
      {HorizJustify::Left, VertJustify::Bottom, 200, 84},   {HorizJustify::Center, VertJustify::Bottom, 184, 84},
      {HorizJustify::Right, VertJustify::Bottom, 168, 84},
  };
  setTextMagnification(2);
  for (const JustifyCase& c : cases) {
    clearDevice();
    setTextJustify(c.horizontal, c.vertical);
    outTextXY(200, 100, twoBlocks);
    const std::string which = std::to_string(static_cast<int>(c.horizontal)) + "/" +
                              std::to_string(static_cast<int>(c.vertical));
    EXPECT_EQ(extentOf(15), (Extent{c.left, c.top, c.left + 31, c.top + 15})) << which;
    // Exactly one entry, so clearDevice has to empty the list as well as the screen.
    ASSERT_EQ(video().drawnTexts.size(), 1u);
    EXPECT_EQ(video().drawnTexts[0].x, c.left) << which;
    EXPECT_EQ(video().drawnTexts[0].y, c.top) << which;
  }
}

TEST_F(TextTest, OutTextMovesThePositionOnlyWhenLeftJustified) {
  setTextMagnification(2);
  moveTo(10, 20);
  outText("ab");
  outText("c");
  // Two letters move the position by 2 * 8 * 2 = 32 and the third by 16.
  EXPECT_EQ(getX(), 10 + 48);
  EXPECT_EQ(getY(), 20);
  ASSERT_EQ(video().drawnTexts.size(), 2u);
  EXPECT_EQ(video().drawnTexts[1].x, 10 + 32);
  setTextJustify(HorizJustify::Center, VertJustify::Center);
  outText("d");
  EXPECT_EQ(getX(), 10 + 48);
}

TEST_F(TextTest, DrawnTextsKeepScreenPositionColourAndBytes) {
  setViewPort(100, 100, 150, 150, true);
  setColor(4);
  outTextXY(5, 6, "S\x9B");
  // Wholly outside the viewport, so no pixel shows, but the text is still recorded.
  outTextXY(500, 6, "clipped away");
  ASSERT_EQ(video().drawnTexts.size(), 2u);
  const DrawnText& t = video().drawnTexts[0];
  EXPECT_EQ(t.x, 105);
  EXPECT_EQ(t.y, 106);
  EXPECT_EQ(t.colour, 4);
  EXPECT_EQ(t.text, "S\x9B");
  EXPECT_LE(extentOf(4).right, 150);
}

TEST_F(TextTest, TextsWrittenOverAndOverKeepTheirNumberBoundedAndTheLabels) {
  outTextXY(0, 0, "Counter");
  // A counter redrawn in place: blocks wipe the old number, then the new one is written, 20000
  // writes in all. The label lies elsewhere and must survive them at the front of the list.
  for (int count = 0; count < 10000; ++count) {
    outTextXY(10, 20, "\xDB\xDB\xDB\xDB");
    outTextXY(10, 20, std::to_string(count));
  }
  ASSERT_LE(video().drawnTexts.size(), drawnTextsKept);
  EXPECT_EQ(video().drawnTexts.front().text, "Counter");
  EXPECT_EQ(video().drawnTexts.back().text, "9999");

  // 28000 writes at different positions, so the limit has to hold here without any exact repeat.
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 80; ++x) outTextXY(x * 8, y, "x");
  EXPECT_LE(video().drawnTexts.size(), drawnTextsKept);
  EXPECT_EQ(video().drawnTexts.back().y, 349) << "the newest are kept";
}

}  // namespace
}  // namespace pc
