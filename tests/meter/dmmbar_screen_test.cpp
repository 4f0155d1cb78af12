/*
 * Draws the meter program's title and main screens in text mode and reads the cells back,
 * comparing characters with expected text and attributes with normal or reverse video. The main
 * screen is compared with a picture in a text file, which has to be changed together with the
 * drawing code.
 */
#include "meter/dmmbar_screen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "pc/cp865.h"
#include "pc/text.h"
#include "pc/video.h"

namespace meter {
namespace {

std::string screenRow(int row, int first = 1, int last = pc::textColumns) {
  std::string bytes;
  for (int column = first; column <= last; ++column) bytes += static_cast<char>(pc::readCell(column, row).ch);
  return pc::fromCp865(bytes);
}

// Applied to screen rows and picture lines alike, so blanks at line ends, which an editor may
// drop, make no difference.
std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::uint8_t attrAt(int row, int column) { return pc::readCell(column, row).attr; }

TEST(DmmbarScreen, MainScreenWithMenuIsThePicture) {
  pc::textMode();
  drawMainScreen();
  showMainMenu();
  // The source directory is compiled in, so the test finds the picture from any working directory.
  std::ifstream picture(std::string(LABKIT_SOURCE_DIR) + "/tests/meter/main_screen.txt");
  std::string line;
  int row = 3;
  while (std::getline(picture, line)) {
    EXPECT_EQ(trimmed(screenRow(row)), trimmed(line)) << "row " << row;
    ++row;
  }
  // Starting at row 3, the picture must have exactly 21 lines. This also catches a missing file,
  // which would leave row at 3.
  EXPECT_EQ(row, 24);
  for (int r : {1, 2, 24, 25}) EXPECT_EQ(trimmed(screenRow(r)), "") << "row " << r;
}

TEST(DmmbarScreen, ReverseVideoMarksKeysAndPort) {
  pc::textMode();
  drawMainScreen();
  showMainMenu();
  // Attribute 0x70 is black on light grey, the reverse of the normal 0x07.
  for (int column = 36; column <= 42; ++column) EXPECT_EQ(attrAt(12, column), 0x70) << column;
  for (int column = 7; column <= 42; ++column) EXPECT_EQ(attrAt(18, column), 0x70) << column;
  EXPECT_EQ(attrAt(18, 43), 0x07);
  struct Key {
    int row, column;
  } keys[] = {{19, 9}, {19, 21}, {19, 33}, {20, 9}, {20, 21}, {20, 33}, {21, 9}, {21, 21}, {21, 33}};
  for (Key k : keys) {
    EXPECT_EQ(attrAt(k.row, k.column), 0x70) << k.row << "," << k.column;
    // Only the key's own cell is reversed; the next one must be normal again.
    EXPECT_EQ(attrAt(k.row, k.column + 1), 0x07) << k.row << "," << k.column + 1;
  }
}

TEST(DmmbarScreen, FieldIsBlankedOverItsWidthFirst) {
  pc::textMode();
  drawMainScreen();
  writeField(6, 25, 15, "OHM");
  // The 15 columns from 25 hold OHM and 12 blanks, and the frame to the right stays whole.
  EXPECT_EQ(screenRow(6, 1, 44), "    ║  Function       ; OHM                ║");
}

TEST(DmmbarScreen, TitleScreen) {
  drawTitleScreen();
  EXPECT_EQ(trimmed(screenRow(6)), "               ┌──────────────────────────────────────────┐");
  EXPECT_EQ(trimmed(screenRow(12)), "               └──────────────────────────────────────────┘");
  for (int row = 7; row <= 11; ++row) {
    std::string text = screenRow(row);
    // Columns 16 and 59 are the box's left and right sides, under the corners checked above.
    EXPECT_EQ(pc::readCell(16, row).ch, pc::readCell(59, row).ch) << row;
    EXPECT_NE(text.find("█"), std::string::npos) << row;
  }
  EXPECT_EQ(screenRow(14, 24, 50), " MANUALRANGE BAR GRAPH DMM ");
  EXPECT_EQ(attrAt(15, 24), 0x70);
  EXPECT_EQ(screenRow(21, 24, 51), "          Ver 1.30          ");
  EXPECT_EQ(attrAt(21, 24), 0x07);
}

}  // namespace
}  // namespace meter
