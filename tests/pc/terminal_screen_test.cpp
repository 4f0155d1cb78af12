#include <gtest/gtest.h>

#include "pc/terminal/adapter_screen.h"

namespace {

constexpr std::uint8_t halfBlock = 0xDF;

struct AdapterScreen : ::testing::Test {
  pc::VideoAdapter v;
  void graphics(pc::VideoMode mode) {
    v.mode = mode;
    v.width = pc::modeWidth(mode);
    v.height = pc::modeHeight(mode);
    v.pixels.assign(static_cast<std::size_t>(v.width) * v.height, 0);
  }
  void setPixel(int x, int y, std::uint8_t colour) { v.pixels[static_cast<std::size_t>(y) * v.width + x] = colour; }
  pc::Cell cell(const pc::Screen& s, int column, int row) { return s.cells[static_cast<std::size_t>(row) * 80 + column]; }
};

TEST_F(AdapterScreen, TextModeIsShownAsItIs) {
  v.cells[81] = pc::Cell{'x', 0x4E};
  v.cursorColumn = 7;
  v.cursorRow = 3;
  v.cursorVisible = false;
  pc::Screen s = pc::screenOfAdapter(v);
  EXPECT_EQ(s.cells, v.cells);
  EXPECT_EQ(s.cursorColumn, 7);
  EXPECT_EQ(s.cursorRow, 3);
  EXPECT_FALSE(s.cursorVisible);
}

TEST_F(AdapterScreen, GraphicsShrinksToHalfBlocksKeepingThinLines) {
  graphics(pc::VideoMode::Vga640x480);  // a character covers 8x19.2 pixels
  setPixel(3, 2, 14);                   // one dot in the upper half of the first character
  for (int x = 8; x < 16; ++x) setPixel(x, 15, 4);
  for (int y = 0; y < 19; ++y) {
    for (int x = 16; x < 24; ++x) setPixel(x, y, 1);
  }
  pc::Screen s = pc::screenOfAdapter(v);
  EXPECT_EQ(cell(s, 0, 0), (pc::Cell{halfBlock, 0x0E}));
  EXPECT_EQ(cell(s, 1, 0), (pc::Cell{halfBlock, 0x40}));
  EXPECT_EQ(cell(s, 2, 0), (pc::Cell{' ', 0x11}));
  EXPECT_EQ(cell(s, 3, 0), (pc::Cell{' ', 0x00}));
  EXPECT_FALSE(s.cursorVisible);
}

TEST_F(AdapterScreen, FourColourModeShowsItsPalette) {
  graphics(pc::VideoMode::Cga320x200);
  v.cgaBackground = 1;
  v.cgaPalette = 1;
  setPixel(0, 0, 3);  // palette 1, index 3: white
  pc::Screen s = pc::screenOfAdapter(v);
  EXPECT_EQ(cell(s, 0, 0), (pc::Cell{halfBlock, 0x17}));
  EXPECT_EQ(cell(s, 1, 0), (pc::Cell{' ', 0x11}));
}

TEST_F(AdapterScreen, DrawnTextsAreLaidOverThePicture) {
  graphics(pc::VideoMode::Vga640x480);
  for (int x = 0; x < 640; ++x) setPixel(x, 30, 2);  // the lower half of the second row
  v.drawnTexts.push_back({16, 32, 15, "Hi"});
  pc::Screen s = pc::screenOfAdapter(v);
  EXPECT_EQ(cell(s, 2, 1), (pc::Cell{'H', 0x2F}));  // the picture's colour behind it stays
  EXPECT_EQ(cell(s, 3, 1), (pc::Cell{'i', 0x2F}));
  EXPECT_EQ(cell(s, 4, 1).ch, halfBlock);
}

}  // namespace
