#include <gtest/gtest.h>

#include <cmath>

#include "pc/gfxtext.h"
#include "pc/graphics.h"
#include "pc/terminal/adapter_screen.h"
#include "pc/text.h"

namespace {

// A half-block glyph lets one cell show two colours: the attribute's low four bits fill the named
// half, the high four bits the other.
constexpr std::uint8_t upperHalf = 0xDF;
constexpr std::uint8_t lowerHalf = 0xDC;

std::string rowOf(const pc::Screen& s, int row) {
  std::string text;
  for (int c = 0; c < s.columns; ++c) text += static_cast<char>(s.at(c, row).ch);
  return text;
}

// Where a text stands on the screen: its column and row, or -1, -1.
std::pair<int, int> find(const pc::Screen& s, const std::string& text) {
  for (int row = 0; row < s.rows; ++row) {
    if (auto column = rowOf(s, row).find(text); column != std::string::npos) return {static_cast<int>(column), row};
  }
  return {-1, -1};
}

struct AdapterScreen : ::testing::Test {
  pc::VideoAdapter v;
  // Sizes the pixel buffer for the mode and clears it to colour 0; setPixel relies on this and
  // does no range check.
  void graphics(pc::VideoMode mode) {
    v.mode = mode;
    v.width = pc::modeWidth(mode);
    v.height = pc::modeHeight(mode);
    v.pixels.assign(static_cast<std::size_t>(v.width) * v.height, 0);
  }
  void setPixel(int x, int y, std::uint8_t colour) { v.pixels[static_cast<std::size_t>(y) * v.width + x] = colour; }
};

TEST_F(AdapterScreen, TextModeIsShownAsItIsWhateverTheTerminalsSize) {
  // Cell 81 of an 80-column screen is the second column of the second row.
  v.cells[81] = pc::Cell{'x', 0x4E};
  v.cursorColumn = 7;
  v.cursorRow = 3;
  v.cursorVisible = false;
  pc::Screen s = pc::screenOfAdapter(v, {160, 50});
  EXPECT_EQ(s.columns, 80);
  EXPECT_TRUE(std::equal(s.cells.begin(), s.cells.end(), v.cells.begin(), v.cells.end()));
  EXPECT_EQ(s.cursorColumn, 7);
  EXPECT_EQ(s.cursorRow, 3);
  EXPECT_FALSE(s.cursorVisible);
}

struct AreaCase {
  pc::VideoMode mode;
  pc::TerminalGrid grid;
  pc::PictureArea area;
};

TEST_F(AdapterScreen, PictureFillsTheTerminalAtFourToThree) {
  // The grid's third number is a character's height over its width. The columns for 4:3 are rows x
  // that number x 4/3, so 28 rows give about 75, which is raised to 80. When the width is the
  // limit the rows follow instead: 100 / (2 x 4/3) = 37.5, taken as 38, leaving (60 - 38) / 2 = 11
  // above.
  const AreaCase cases[] = {
      {pc::VideoMode::Ega640x350, {80, 25, 2.0}, {0, 0, 80, 25}},      // the text's 80 columns win over the aspect
      {pc::VideoMode::Ega640x350, {160, 50, 2.0}, {13, 0, 133, 50}},   // 133 x 2 : 50 = 4 : 3
      {pc::VideoMode::Vga640x480, {200, 28, 2.0}, {60, 0, 80, 28}},   // too narrow for the text: as wide as it needs
      {pc::VideoMode::Cga320x200, {100, 60, 2.0}, {0, 11, 100, 38}},  // wider than high: rows to spare
      {pc::VideoMode::Vga640x480, {120, 60, 1.0}, {20, 0, 80, 60}},   // square cells
  };
  for (const AreaCase& c : cases) {
    graphics(c.mode);
    const pc::PictureArea a = pc::pictureArea(v, c.grid);
    EXPECT_EQ(std::tie(a.left, a.top, a.columns, a.rows), std::tie(c.area.left, c.area.top, c.area.columns, c.area.rows))
        << c.grid.columns << "x" << c.grid.rows;
  }
}

TEST_F(AdapterScreen, OnePixelTraceOnWhiteStaysVisible) {
  graphics(pc::VideoMode::Ega640x350);  // at 80x25 a character covers 8x14 pixels
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) setPixel(x, y, 15);
  }
  // Character rows are 14 pixels high, so y 30 is the third pixel line of row 2.
  for (int x = 0; x < 640; ++x) setPixel(x, 30, 4);  // the upper half of the third row
  setPixel(7, 13, 1);                                 // one dot at the bottom right of the first character
  pc::Screen s = pc::screenOfAdapter(v);
  // The trace is one of seven pixel lines in its half and still gives the half its colour; taking
  // the commonest colour would lose it.
  for (int column : {0, 40, 79}) EXPECT_EQ(s.at(column, 2), (pc::Cell{upperHalf, 0xF4})) << column;
  EXPECT_EQ(s.at(0, 0), (pc::Cell{lowerHalf, 0xF1}));
  EXPECT_EQ(s.at(1, 0), (pc::Cell{' ', 0xF0}));
}

// The oscilloscope at 80x25: a red grid on white (lines every 10 and 50 pixels) and a red sine over
// it. The trace shows in bright red in every column it crosses, each column's piece beside the next.
TEST_F(AdapterScreen, TraceOverAGridOfItsColourStaysOneLine) {
  graphics(pc::VideoMode::Ega640x350);
  for (int y = 100; y < 300; ++y) {
    for (int x = 75; x < 575; ++x) setPixel(x, y, (y - 100) % 10 == 0 || (x - 75) % 50 == 0 ? 4 : 15);
  }
  int last = 200;
  for (int x = 76; x < 574; ++x) {
    const int y = 200 + static_cast<int>(std::lround(45 * std::sin((x - 76) * 0.0314)));
    for (int between = std::min(last, y); between <= std::max(last, y); ++between) setPixel(x, between, 4);
    last = y;
  }
  pc::Screen s = pc::screenOfAdapter(v);
  std::vector<int> previous;
  for (int column = 10; column < 71; ++column) {
    std::vector<int> rows;
    for (int row = 0; row < 25; ++row) {
      if ((s.at(column, row).attr & 15) == 12) rows.push_back(row);
    }
    ASSERT_FALSE(rows.empty()) << "column " << column;
    if (!previous.empty()) {
      EXPECT_TRUE(rows.front() <= previous.back() + 1 && rows.back() >= previous.front() - 1) << "column " << column;
    }
    previous = rows;
  }
}

TEST_F(AdapterScreen, FourColourModeShowsItsPalette) {
  graphics(pc::VideoMode::Cga320x200);
  v.cgaBackground = 1;
  v.cgaPalette = 1;
  for (int x = 0; x < 4; ++x) setPixel(x, 0, 3);  // palette 1, index 3: white, over the first character's top
  pc::Screen s = pc::screenOfAdapter(v);  // 40 columns of text need no more than 67 of 80 at 4:3
  // The picture's 67 columns are centred in 80, (80 - 67) / 2 = 6, so column 6 is its first. In
  // 0x17 the white pixels are the foreground and cgaBackground is the background.
  EXPECT_EQ(s.at(6, 0), (pc::Cell{upperHalf, 0x17}));
  EXPECT_EQ(s.at(7, 0).attr >> 4, 1);
  // The margin beside the picture is black, not the picture's background colour.
  EXPECT_EQ(s.at(0, 0), (pc::Cell{' ', 0x00}));
}

// Texts drawn through the graphics unit, as the programs draw them.
struct DrawnTexts : ::testing::Test {
  // The graphics unit draws on the adapter behind pc::video(), so the mode must be opened before
  // drawing and closed for the next test.
  void SetUp() override { ASSERT_EQ(pc::initGraphics(pc::VideoMode::Vga640x480), pc::GraphResult::Ok); }
  void TearDown() override { pc::closeGraphics(); }
  void filledBar(int left, int top, int right, int bottom, int colour) {
    pc::setFillStyle(pc::FillPattern::Solid, colour);
    pc::bar(left, top, right, bottom);
  }
  void text(int x, int y, int colour, const std::string& s) {
    pc::setColor(colour);
    pc::outTextXY(x, y, s);
  }
};

TEST_F(DrawnTexts, TextIsWrittenInItsColourOnTheColourAroundIt) {
  filledBar(0, 0, 639, 479, 7);
  filledBar(100, 100, 300, 120, 1);
  text(104, 106, 15, "Kp: 1.00");
  pc::Screen s = pc::screenOfAdapter(pc::video());
  auto [column, row] = find(s, "Kp: 1.00");
  ASSERT_GE(column, 0);
  // Characters are 8 pixels wide and 480 / 25 = 19.2 high here: 104 / 8 = 13, and 106 / 19.2 = 5.5
  // lies in row 5.
  EXPECT_EQ(column, 13);
  EXPECT_EQ(row, 5);
  // The background is the small bar's colour 1, not the 7 of the bar behind it.
  for (int c = column; c < column + 8; ++c) EXPECT_EQ(s.at(c, row).attr, 0x1F) << c;

  // Wider than the text's characters, its pixels leave no blocks beside it.
  pc::Screen wide = pc::screenOfAdapter(pc::video(), {160, 50});
  std::tie(column, row) = find(wide, "Kp: 1.00");
  // The picture is 133 columns wide from column 13, so x 104 lands at 13 + 104 x 133 / 640 = 34.6.
  // The text's pixels reach to x 168, about column 47.9, while its eight characters end at column
  // 41; the cells between must be plain background.
  ASSERT_EQ(column, 34);
  for (int c = column + 8; c < 48; ++c) EXPECT_EQ(wide.at(c, row), (pc::Cell{' ', 0x1F})) << c;
}

TEST_F(DrawnTexts, TextsThatNoLongerShowAreLeftOut) {
  text(0, 0, 14, "erased by a bar");
  filledBar(0, 0, 200, 10, 0);
  text(0, 20, 14, "written again in black");
  // The same text in the background colour wipes the pixels of the first, so neither copy may
  // appear.
  text(0, 20, 0, "written again in black");
  text(0, 40, 14, "Indtast delay 1-9 (0=PAUSE)");
  filledBar(0, 40, 639, 47, 0);
  text(0, 40, 14, "3 delay indlagt");
  text(0, 60, 14, "kept");
  pc::Screen s = pc::screenOfAdapter(pc::video());
  EXPECT_EQ(find(s, "erased").first, -1);
  EXPECT_EQ(find(s, "again").first, -1);
  EXPECT_EQ(find(s, "PAUSE").first, -1);
  // The new text is shorter than the one it replaces; starting at column 0 and being followed by a
  // space shows that no tail is left.
  EXPECT_EQ(rowOf(s, find(s, "3 delay indlagt").second).find("3 delay indlagt "), 0u);
  EXPECT_GE(find(s, "kept").first, 0);
}

TEST_F(DrawnTexts, TextsOnOneTerminalRowGetRowsOfTheirOwnInTheirOrder) {
  std::vector<std::string> lines;
  for (int i = 0; i < 20; ++i) {
    lines.push_back("Linje " + std::to_string(i) + " af hjælpen");
    text(80, 100 + 11 * i, 14, lines.back());
  }
  text(400, 100, 12, "ved siden af");
  pc::Screen s = pc::screenOfAdapter(pc::video());
  int previousRow = -1;
  for (const std::string& line : lines) {
    auto [column, row] = find(s, line);
    EXPECT_EQ(column, 10) << line;
    EXPECT_GT(row, previousRow) << line;
    previousRow = row;
  }
  // x 400 is column 50. A text beside the first line at the same height must stay on that line's
  // row, not get one of its own.
  EXPECT_EQ(find(s, "ved siden af"), std::make_pair(50, find(s, lines[0]).second));
}

// A box of lines near the bottom, and a status line below it: the box's lines make room upwards,
// so that the status line keeps the last row. More lines than rows: the last are left out whole.
TEST_F(DrawnTexts, CrowdedLinesKeepTheirOrderAndTheLastRow) {
  for (const int count : {12, 40}) {
    SCOPED_TRACE(count);
    filledBar(0, 0, 639, 479, 0);
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
      lines.push_back("Linje " + std::to_string(i));
      text(200, 460 - 11 * (count - i), 14, lines.back());
    }
    text(200, 460, 15, "Skala: n:1");
    text(580, 460, 15, "n=14");
    pc::Screen s = pc::screenOfAdapter(pc::video());
    if (count < 24) {
      EXPECT_EQ(find(s, "Skala: n:1").second, 24);
      EXPECT_EQ(find(s, "n=14"), std::make_pair(72, 24));
    }
    int previousRow = -1;
    int shown = 0;
    for (const std::string& line : lines) {
      const int row = find(s, line + " ").second;  // whole, not run into another
      if (row < 0) continue;
      EXPECT_GT(row, previousRow) << line;
      previousRow = row;
      ++shown;
    }
    EXPECT_EQ(shown, std::min(count, 25));
  }
}

// Lines written at the cursor scroll the graphics screen up, as dmmintro's text does: the lines
// still on the screen are read where they went, in order, and those scrolled off are gone.
TEST_F(DrawnTexts, LinesThatScrollUpAreReadWhereTheyWent) {
  for (int i = 0; i < 40; ++i) {
    pc::write("Linje " + std::to_string(i) + " af teksten");
    pc::writeLn();
  }
  pc::Screen s = pc::screenOfAdapter(pc::video(), {80, 40});
  EXPECT_EQ(find(s, "Linje 0 af").first, -1);
  int previousRow = -1;
  for (int i = 20; i < 40; ++i) {
    const auto [column, row] = find(s, "Linje " + std::to_string(i) + " af teksten");
    EXPECT_EQ(column, 0) << i;
    EXPECT_GT(row, previousRow) << i;
    previousRow = row;
  }
}

TEST_F(DrawnTexts, MagnifiedAndCursorTextsShowToo) {
  pc::setTextMagnification(2);
  text(0, 0, 10, "STOR");
  pc::setTextMagnification(1);
  // Three cells drawn one by one must read as one word on the screen.
  for (int i = 0; i < 3; ++i) pc::drawTextCell(20 + i, 10, static_cast<std::uint8_t>("Hej"[i]), 11);
  pc::Screen s = pc::screenOfAdapter(pc::video(), {160, 50});
  EXPECT_GE(find(s, "STOR").first, 0);
  EXPECT_EQ(s.at(find(s, "Hej").first, find(s, "Hej").second).attr, 0x0B);
}

}  // namespace
