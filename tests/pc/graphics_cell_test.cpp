/*
 * Checks drawTextCell, which puts characters on a graphics screen by column and row instead of by
 * pixel. Solid blocks (0xDB) show exactly which pixels a cell covers in each mode, and the
 * recorded texts show how neighbouring cells are joined.
 */
#include <gtest/gtest.h>

#include "pc/gfxtext.h"
#include "pc/graphics.h"
#include "tests/pc/graphics_fixture.h"

namespace pc {
namespace {

using namespace pc::testing;

struct CellCase {
  VideoMode mode;
  int height;
  int lastColumn;
  int lastRow;
};

class CellTest : public ::testing::Test {
 protected:
  void TearDown() override { closeGraphics(); }
};

TEST_F(CellTest, CellsHaveTheModesFontSizeAndCoverTheScreen) {
  // The last cells follow from screen size and font: 320 / 8 = 40 columns, 350 / 14 = 25 rows and
  // 480 / 16 = 30 rows, counted from 0.
  for (const CellCase& c : {CellCase{VideoMode::Cga320x200, 8, 39, 24}, CellCase{VideoMode::Ega640x350, 14, 79, 24},
                            CellCase{VideoMode::Vga640x480, 16, 79, 29}}) {
    ASSERT_EQ(initGraphics(c.mode), GraphResult::Ok);
    drawTextCell(3, 2, 0xDB, 2);
    // With height 14, column 3 and row 2 cover x 24 to 31 and y 28 to 41.
    EXPECT_EQ(extentOf(2), (Extent{24, 2 * c.height, 31, 3 * c.height - 1})) << c.height;
    drawTextCell(c.lastColumn, c.lastRow, 0xDB, 1);
    EXPECT_EQ(extentOf(1), (Extent{8 * c.lastColumn, c.height * c.lastRow, 8 * c.lastColumn + 7,
                                   c.height * (c.lastRow + 1) - 1}))
        << c.height;
    drawTextCell(c.lastColumn + 1, 0, 0xDB, 3);
    drawTextCell(0, c.lastRow + 1, 0xDB, 3);
    drawTextCell(-1, 0, 0xDB, 3);
    EXPECT_EQ(countOf(3), 0) << "cells off the screen are ignored";
  }
}

TEST_F(CellTest, CellsPaintTheirBackgroundZeroWhateverThePainterSays) {
  ASSERT_EQ(initGraphics(VideoMode::Cga320x200), GraphResult::Ok);
  setFillStyle(FillPattern::Solid, 2);
  bar(0, 0, 319, 199);
  // The cell at (0, 0) lies outside this clipping view port and must still be painted, at absolute
  // coordinates.
  setViewPort(100, 100, 110, 110, true);
  drawTextCell(0, 0, ' ', 3);
  EXPECT_EQ(extentOf(0), (Extent{0, 0, 7, 7}));
  // Colour 7 keeps its low two bits and becomes 3.
  drawTextCell(1, 0, 'A', 7);
  EXPECT_GT(countOf(3), 0) << "the colour is cut to the mode's four colours";
}

TEST_F(CellTest, RunsOfCellsAreKeptAsOneText) {
  ASSERT_EQ(initGraphics(VideoMode::Cga320x200), GraphResult::Ok);
  for (int i = 0; i < 5; ++i) drawTextCell(2 + i, 4, static_cast<std::uint8_t>("DALTO"[i]), 3);
  // X and Y stand side by side but differ in colour, so they stay two texts, three with "DALTO".
  drawTextCell(2, 5, 'X', 3);
  drawTextCell(3, 5, 'Y', 1);
  ASSERT_EQ(video().drawnTexts.size(), 3u);
  EXPECT_EQ(video().drawnTexts[0].text, "DALTO");
  // Texts are recorded in pixels: column 2 is x 16, row 4 is y 32.
  EXPECT_EQ(video().drawnTexts[0].x, 16);
  EXPECT_EQ(video().drawnTexts[0].y, 32);
  EXPECT_EQ(video().drawnTexts[1].text, "X");
  EXPECT_EQ(video().drawnTexts[2].colour, 1);
}

}  // namespace
}  // namespace pc
