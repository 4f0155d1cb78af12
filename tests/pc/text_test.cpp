/*
 * Checks the text console: writing, windows, colours, line input, cell moves and text in a
 * graphics mode. Tests write through the console calls and read cells back by absolute screen
 * position from 1, while cursor positions are relative to the current window. Line input is fed by
 * queueing the keys before readLn() is called. Screen, key buffer and presenter are shared state,
 * so the fixture resets them around each test.
 */
#include "pc/text.h"

#include <gtest/gtest.h>

#include "pc/keyboard.h"
#include "pc/program.h"

namespace {

struct BellCounter : pc::Presenter {
  // Points at a counter outside the presenter, because setPresenter() takes ownership and the test
  // keeps no handle to it. The counter must outlive the installed presenter.
  int* bells;
  explicit BellCounter(int* counter) : bells(counter) {}
  void show(const pc::VideoAdapter&) override {}
  void gather(pc::InputWait, int) override {}
  void beep(int, int) override {}
  void bell() override { ++*bells; }
  void close() override {}
};

class TextConsole : public ::testing::Test {
 protected:
  int bells = 0;
  void SetUp() override {
    // Also brings the screen back after a test that ended in a graphics mode.
    pc::textMode();
    pc::clearKeyBuffer();
    pc::setPresenter(std::make_unique<BellCounter>(&bells));
  }
  // Removes the presenter while the counter it points to, a field of this fixture, still exists.
  void TearDown() override { pc::setPresenter(nullptr); }

  // The characters of one screen row from column `from` (1-based), `count` long.
  static std::string row(int r, int from = 1, int count = pc::textColumns) {
    std::string s;
    for (int c = from; c < from + count; ++c) s += static_cast<char>(pc::readCell(c, r).ch);
    return s;
  }
  static void type(std::string_view keys) {
    for (char k : keys) pc::pushKey(pc::charKey(static_cast<std::uint8_t>(k)));
  }
};

TEST_F(TextConsole, WriteWrapsAtTheWindowEdgeAndScrollsInsideIt) {
  pc::write(std::string(80 * 25, '.'));  // leave a frame of dots to see what the window touches
  pc::window(11, 6, 15, 8);
  pc::setTextAttr(0x1E);
  pc::write("abcdefghij");  // two full window lines
  EXPECT_EQ(row(6, 11, 5), "abcde");
  EXPECT_EQ(row(7, 11, 5), "fghij");
  EXPECT_EQ(pc::whereX(), 1);
  EXPECT_EQ(pc::whereY(), 3);
  pc::write("klmnopq");  // fills the last line, then scrolls once
  EXPECT_EQ(row(6, 10, 7), ".fghij.");
  EXPECT_EQ(row(7, 10, 7), ".klmno.");
  EXPECT_EQ(row(8, 10, 7), ".pq   .");
  EXPECT_EQ(pc::readCell(13, 8).attr, 0x1E);  // the scrolled-in line is blank in the current colours
  EXPECT_EQ(row(5, 10, 7), ".......");
  EXPECT_EQ(row(9, 10, 7), ".......");
  EXPECT_EQ(pc::whereX(), 3);
  EXPECT_EQ(pc::whereY(), 3);
}

TEST_F(TextConsole, LineEndsBackspaceAndBell) {
  // \b steps back onto the c and X replaces it; \r returns to column 1, where Y replaces the a.
  // That gives "YbX" with the cursor at column 2.
  pc::write("abc\bX\rY\n");
  EXPECT_EQ(row(1, 1, 3), "YbX");
  EXPECT_EQ(pc::whereX(), 2);  // LF alone keeps the column
  EXPECT_EQ(pc::whereY(), 2);
  pc::write("\b\b\b\a");  // backspace stops at the window edge
  EXPECT_EQ(pc::whereX(), 1);
  EXPECT_EQ(bells, 1);
  pc::writeLn("\x01");
  EXPECT_EQ(pc::readCell(1, 2).ch, 0x01);  // other control codes are shown as glyphs
  EXPECT_EQ(pc::whereY(), 3);
}

TEST_F(TextConsole, WriteLnOnTheLastRowScrollsTheWholeScreen) {
  pc::writeLn("top");
  pc::gotoXY(1, 25);
  pc::write("bottom\r\n");
  EXPECT_EQ(row(24, 1, 6), "bottom");
  EXPECT_EQ(row(1, 1, 3), "   ");
}

TEST_F(TextConsole, GotoXYIsRelativeToTheWindowAndIgnoredOutsideIt) {
  pc::window(5, 10, 20, 12);
  pc::gotoXY(3, 2);
  // Window column 3 from left edge 5 is screen column 7, stored from 0 as 6; row 2 from top 10 is
  // 11, stored as 10.
  EXPECT_EQ(pc::video().cursorColumn, 6);
  EXPECT_EQ(pc::video().cursorRow, 10);
  // The window is 16 wide and 3 high, so 17 and 4 are the first values past its edges and 0 the
  // first before them.
  for (auto [x, y] : {std::pair{0, 1}, {1, 0}, {17, 1}, {1, 4}}) {
    pc::gotoXY(x, y);
    EXPECT_EQ(pc::whereX(), 3) << x << "," << y;
    EXPECT_EQ(pc::whereY(), 2) << x << "," << y;
  }
  pc::gotoXY(16, 3);
  EXPECT_EQ(pc::whereX(), 16);
}

TEST_F(TextConsole, InvalidWindowIsIgnored) {
  pc::window(5, 5, 10, 10);
  // Left below 1, right past 80, bottom past 25, and left beyond right.
  for (auto [l, t, r, b] : {std::array{0, 1, 10, 10}, {1, 1, 81, 10}, {1, 1, 10, 26}, {10, 1, 9, 5}}) {
    pc::window(l, t, r, b);
  }
  // Window position 6,6 is screen position 10,10 only if the first window still holds; with the
  // full screen it would be 6,6.
  pc::gotoXY(6, 6);
  EXPECT_EQ(pc::video().cursorColumn, 9);
  EXPECT_EQ(pc::video().cursorRow, 9);
}

TEST_F(TextConsole, ClrEolAndClrScrStayInTheWindow) {
  pc::write(std::string(80 * 3, '#'));
  pc::window(3, 2, 8, 3);
  pc::textBackground(4);
  pc::gotoXY(4, 1);
  pc::clrEol();
  // Window column 4 is screen column 6, so columns 6 to 8 are cleared and column 9, outside the
  // window, keeps its '#'.
  EXPECT_EQ(row(2, 1, 10), "#####   ##");
  EXPECT_EQ(pc::readCell(6, 2).attr, 0x47);
  EXPECT_EQ(pc::readCell(5, 2).attr, 0x07);
  pc::clrScr();
  EXPECT_EQ(row(2, 1, 10), "##      ##");
  EXPECT_EQ(row(3, 1, 10), "##      ##");
  EXPECT_EQ(row(1, 1, 10), "##########");
  EXPECT_EQ(pc::whereX(), 1);
  EXPECT_EQ(pc::whereY(), 1);
}

TEST_F(TextConsole, ColoursKeepTheOtherHalfOfTheAttribute) {
  pc::setTextAttr(0x1F);
  pc::textColor(14);
  EXPECT_EQ(pc::textAttr(), 0x1E);
  pc::textBackground(2);
  EXPECT_EQ(pc::textAttr(), 0x2E);
  // Adding 128 sets the blink bit: 0x80 + background 0x20 + 4 = 0xA4. Colour 19 below likewise
  // keeps blink and sets 3.
  pc::textColor(4 + 128);
  EXPECT_EQ(pc::textAttr(), 0xA4);
  pc::textColor(16 + 3);
  EXPECT_EQ(pc::textAttr(), 0xA3);
  // 9 is reduced to 1, and the blink bit already set stays: 0xA3 becomes 0x93.
  pc::textBackground(9);  // only eight backgrounds: bit 7 is the blink
  EXPECT_EQ(pc::textAttr(), 0x93);
}

TEST_F(TextConsole, ReadLnEchoesEditsAndIgnoresExtendedKeys) {
  pc::gotoXY(1, 5);
  // The two backspaces remove "ej". The Left key and the tab leave no trace in the line, while
  // 0x91 is kept as a character.
  type("Hej\b\bx");
  pc::pushKey(pc::extendedKey(pc::scan::Left));
  type("\x91\t!\r");
  EXPECT_EQ(pc::readLn(), "Hx\x91!");
  EXPECT_EQ(row(5, 1, 5), "Hx\x91! ");
  EXPECT_EQ(pc::whereY(), 6);
  EXPECT_EQ(pc::whereX(), 1);
}

TEST_F(TextConsole, ReadLnBackspaceAtTheStartAndLengthLimit) {
  // Backspaces on an empty line do nothing. With a limit of 3 the d is neither stored nor echoed.
  type("\b\babcd\r");
  EXPECT_EQ(pc::readLn(3), "abc");
  EXPECT_EQ(row(1, 1, 4), "abc ");
}

TEST_F(TextConsole, ReadLnErasesBackOverAWrappedLineEnd) {
  pc::window(1, 1, 4, 5);
  // "abcd" fills the first line and e starts the second. The first backspace erases e; the next
  // has to go back up to column 4 and erase d.
  type("abcde\b\b\r");
  EXPECT_EQ(pc::readLn(), "abc");
  EXPECT_EQ(row(1, 1, 4), "abc ");
  EXPECT_EQ(row(2, 1, 1), " ");
}

TEST_F(TextConsole, MoveCellsOverlappingBothWays) {
  for (int c = 1; c <= 8; ++c) pc::writeCell(c, 1, pc::Cell{static_cast<std::uint8_t>('0' + c), 0x1F});
  // Columns 1 to 5 go to 3 to 7. Copying from the left in place would reread cells already
  // overwritten and give "12121218".
  pc::moveCells(1, 1, 3, 1, 5);
  EXPECT_EQ(row(1, 1, 8), "12123458");
  // Here the destination lies before the source, so the overlap runs the other way.
  pc::moveCells(3, 1, 1, 1, 6);
  EXPECT_EQ(row(1, 1, 8), "12345858");
  EXPECT_EQ(pc::readCell(1, 1).attr, 0x1F);
}

TEST_F(TextConsole, MoveCellsAcrossRowsAndClippedAtTheScreenEnd) {
  pc::writeCell(80, 1, pc::Cell{'A', 0x07});
  pc::writeCell(1, 2, pc::Cell{'B', 0x07});
  // Cells are counted on across row ends, so the source goes from column 80 to column 1 of row 2.
  // Two cells remain at the destination, and the rest of the ten are dropped.
  pc::moveCells(80, 1, 79, 25, 10);
  EXPECT_EQ(row(25, 79, 2), "AB");
  pc::writeCell(81, 1, pc::Cell{'C', 0x07});
  pc::writeCell(1, 26, pc::Cell{'C', 0x07});
  // Reading outside the screen gives a default cell.
  EXPECT_EQ(pc::readCell(0, 1), pc::Cell{});
}

TEST_F(TextConsole, EveryChangeIsCounted) {
  auto before = pc::video().changes;
  // Moving the cursor counts as a change too, even though no cell differs.
  pc::gotoXY(2, 2);
  EXPECT_GT(pc::video().changes, before);
  before = pc::video().changes;
  pc::writeCell(1, 1, pc::Cell{'x', 0x07});
  EXPECT_GT(pc::video().changes, before);
}

}  // namespace

namespace {

// Whether every pixel of a graphics text cell (0-based, 8 pixels wide) has this colour.
bool cellFilled(int column, int row, std::uint8_t colour) {
  const pc::VideoAdapter& v = pc::video();
  const int height = pc::graphicsCellHeight(v.mode);
  for (int y = row * height; y < (row + 1) * height; ++y) {
    for (int x = column * 8; x < column * 8 + 8; ++x) {
      if (v.pixels[static_cast<std::size_t>(y) * v.width + x] != colour) return false;
    }
  }
  return true;
}

TEST_F(TextConsole, GraphicsModeWritesWrapAtFortyColumnsAndScrollThePixels) {
  pc::setVideoMode(pc::VideoMode::Cga320x200);
  pc::textColor(3);
  // The 40 spaces fill row 1 and wrap. The full block sets all pixels of its cell to the text
  // colour, which cellFilled() can test; its row 1 is the console's row 2.
  pc::write(std::string(40, ' ') + "\xDB");  // the full block lands in the first cell of row 2
  EXPECT_TRUE(cellFilled(0, 1, 3));
  EXPECT_EQ(pc::whereY(), 2);
  pc::gotoXY(1, 25);
  pc::write("\xDB\r\n");
  EXPECT_TRUE(cellFilled(0, 23, 3));
  // The line end on row 25 scrolls the pixels up by one cell, and the new bottom row is filled
  // with colour 0.
  EXPECT_TRUE(cellFilled(0, 24, 0));
  EXPECT_TRUE(cellFilled(0, 0, 3));  // row 2 moved up to row 1
  pc::clrScr();
  EXPECT_TRUE(cellFilled(0, 0, 0));
}

}  // namespace
