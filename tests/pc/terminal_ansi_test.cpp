/*
 * Checks the escape sequences that turn one text screen into the next. The first tests compare
 * exact bytes for small changes; the last feeds random frames to a virtual terminal and compares
 * what it shows with the wanted screen. The pen carries the colours last sent from one call to the
 * next, so encoder and terminal stay in step only if every output is fed, in order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "pc/cp865.h"
#include "pc/terminal/ansi_screen.h"
#include "tests/pc/terminal_vt.h"

namespace {

using pc::ColourDepth;
using pc::Screen;

Screen blankScreen(std::uint8_t attr = 0x07) {
  Screen s;
  std::fill(s.cells.begin(), s.cells.end(), pc::Cell{' ', attr});
  s.cursorVisible = false;
  return s;
}

void put(Screen& s, int column, int row, std::string_view text, std::uint8_t attr) {
  // Each char is one code page byte, not UTF-8, and the text must fit on the row, as the index
  // would run on into the next one.
  for (char ch : text) s.cells[static_cast<std::size_t>(row) * pc::textColumns + column++] = pc::Cell{static_cast<std::uint8_t>(ch), attr};
}

// Whether the terminal shows exactly the screen: glyphs, colours (bit 7 as bright background) and cursor.
::testing::AssertionResult shows(const labkit_test::VirtualTerminal& vt, const Screen& s) {
  for (int row = 0; row < pc::textRows; ++row) {
    for (int column = 0; column < pc::textColumns; ++column) {
      const pc::Cell& cell = s.cells[static_cast<std::size_t>(row) * pc::textColumns + column];
      const labkit_test::VtCell& shown = vt.at(column, row);
      // Code 0 is drawn as a blank, so it is compared as a space and not looked up in the code
      // page.
      const char32_t glyph = cell.ch == 0 ? U' ' : pc::cp865ToUnicode(cell.ch);
      // The low four bits of the attribute are the foreground and the high four the background:
      // 0x1E is 14 on 1.
      if (shown.ch != glyph || shown.foreground != (cell.attr & 15) || shown.background != (cell.attr >> 4)) {
        return ::testing::AssertionFailure() << "cell " << column << "," << row << " shows U+" << std::hex
                                             << int(shown.ch) << " in " << shown.foreground << "/" << shown.background;
      }
    }
  }
  if (vt.cursorVisible() != s.cursorVisible) return ::testing::AssertionFailure() << "cursor visibility";
  // The position counts only while the cursor is visible, so the encoder is free to leave a hidden
  // one anywhere.
  if (s.cursorVisible && (vt.cursorColumn() != s.cursorColumn || vt.cursorRow() != s.cursorRow)) {
    return ::testing::AssertionFailure() << "cursor at " << vt.cursorColumn() << "," << vt.cursorRow();
  }
  return ::testing::AssertionSuccess();
}

TEST(EncodeAnsi, OneChangedCell) {
  Screen before = blankScreen();
  Screen after = before;
  // Column 10, row 5 becomes 6;11, since the terminal counts from 1 and names the row first.
  // Attribute 0x1E gives 93 for foreground 14 and 44 for background 1.
  put(after, 10, 5, "A", 0x1E);
  EXPECT_EQ(pc::encodeAnsi(before, after, ColourDepth::Sixteen), "\x1b[6;11H\x1b[0;93;44mA");
  EXPECT_EQ(pc::encodeAnsi(before, after, ColourDepth::TrueColour),
            "\x1b[6;11H\x1b[0;38;2;255;255;85;48;2;0;0;170mA");
  // A pen that already has the wanted colours saves the whole colour sequence.
  pc::Pen pen = 0x1E;
  EXPECT_EQ(pc::encodeAnsi(before, after, ColourDepth::Sixteen, pen), "\x1b[6;11HA");
  // Only the foreground differs between 0x1F and 0x1E, so 93 is sent alone, and the pen is updated
  // to match.
  pen = 0x1F;
  EXPECT_EQ(pc::encodeAnsi(before, after, ColourDepth::Sixteen, pen), "\x1b[6;11H\x1b[93mA");
  EXPECT_EQ(pen, 0x1E);
}

TEST(EncodeAnsi, RunsShareOneMoveAndGapsOnARowSkipAhead) {
  Screen before = blankScreen();
  Screen after = before;
  // The literal is split because d is a hex digit and would otherwise be read as part of the
  // escape.
  put(after, 0, 0, "R\x9B" "d", 0x07);
  put(after, 8, 0, "\xC4", 0x07);
  pc::Pen pen = 0x07;
  // The three letters leave the cursor at column 3, so five steps to the right reach column 8.
  EXPECT_EQ(pc::encodeAnsi(before, after, ColourDepth::Sixteen, pen), "\x1b[HRød\x1b[5C─");
}

TEST(EncodeAnsi, NothingChangedWritesNothing) {
  Screen s = blankScreen();
  s.cursorVisible = true;
  s.cursorColumn = 4;
  pc::Pen pen = 0x07;
  EXPECT_EQ(pc::encodeAnsi(s, s, ColourDepth::Sixteen, pen), "");
}

TEST(EncodeAnsi, CursorMovesAndVisibility) {
  Screen before = blankScreen();
  Screen after = before;
  after.cursorVisible = true;
  after.cursorColumn = 2;
  after.cursorRow = 24;
  EXPECT_EQ(pc::encodeAnsi(before, after, ColourDepth::Sixteen), "\x1b[25;3H\x1b[?25h");
  EXPECT_EQ(pc::encodeAnsi(after, before, ColourDepth::Sixteen), "\x1b[?25l");
}

// Random edits, frame after frame, through both colour depths: the terminal must always show the
// latest screen. Edits favour the last column and the bottom row, where wrapping goes wrong.
class EncodeAnsiFrames : public ::testing::TestWithParam<ColourDepth> {};

TEST_P(EncodeAnsiFrames, TerminalFollowsEveryFrame) {
  // A fixed seed makes a failing frame come back on the next run.
  std::mt19937 random(865);
  labkit_test::VirtualTerminal vt;
  Screen shown = blankScreen(0x1F);
  shown.cells[0].ch = 0;  // NUL shows as a blank
  pc::Pen pen;
  // The full encoding gives the terminal and the pen a known start; the later frames send only
  // differences.
  vt.feed(pc::encodeAnsiFull(shown, GetParam(), pen));
  ASSERT_TRUE(shows(vt, shown));
  for (int frame = 0; frame < 60; ++frame) {
    Screen next = shown;
    // Every third frame changes up to 400 cells, which makes long runs; the others change at most
    // 8, which makes gaps and short moves.
    const int edits = frame % 3 == 0 ? 400 : 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; ++e) {
      int column = random() % 4 == 0 ? 79 : static_cast<int>(random() % 80);
      int row = random() % 4 == 0 ? 24 : static_cast<int>(random() % 25);
      next.cells[static_cast<std::size_t>(row) * 80 + column] =
          pc::Cell{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
    }
    next.cursorVisible = random() % 2 == 0;
    next.cursorColumn = static_cast<int>(random() % 80);
    next.cursorRow = static_cast<int>(random() % 25);
    // The pen goes on from the frame before, so a colour wrongly left out shows up here or in a
    // later frame.
    vt.feed(pc::encodeAnsi(shown, next, GetParam(), pen));
    ASSERT_TRUE(shows(vt, next)) << "frame " << frame;
    shown = next;
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, EncodeAnsiFrames, ::testing::Values(ColourDepth::Sixteen, ColourDepth::TrueColour),
                         [](const auto& info) { return info.param == ColourDepth::Sixteen ? "Sixteen" : "TrueColour"; });

}  // namespace
