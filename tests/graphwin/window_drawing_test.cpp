/*
 * Draws a graph window and checks it in two ways: by the list of texts the video state records,
 * with position and colour, and by single pixels of axes, ticks and the status band. The ranges
 * must be set before drawWindow, which takes the number of samples, the number of the first one
 * and the time between samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics_fixture.h"
#include "graphwin/graph_window.h"
#include "pc/graphics.h"

namespace graphwin {
namespace {

using WindowDrawingTest = GraphicsTest;

// Holds just the parts of a drawn text that the tests compare, so whole lists can be matched with
// ==.
struct Text {
  int x, y, colour;
  std::string text;
  bool operator==(const Text&) const = default;
};

std::vector<Text> drawnTexts() {
  std::vector<Text> texts;
  for (const pc::DrawnText& t : pc::video().drawnTexts) texts.push_back({t.x, t.y, t.colour, t.text});
  return texts;
}

// On failure it lists every text on the screen, since a label is most often only misplaced or in
// another colour.
testing::AssertionResult hasText(const Text& want) {
  std::vector<Text> texts = drawnTexts();
  if (std::find(texts.begin(), texts.end(), want) != texts.end()) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << "no \"" << want.text << "\" at (" << want.x << ", " << want.y << ") in colour " << want.colour
          << "; drawn:";
  for (const Text& t : texts) failure << "\n  (" << t.x << ", " << t.y << ") " << t.colour << " \"" << t.text << "\"";
  return failure;
}

TEST_F(WindowDrawingTest, LabelsOfShortWindow) {
  GraphWindow& w = unitWindow();
  setTitles(w, "Left", "Credit");
  setAxisName(w, "T");
  setXRange(w, 0, 49);
  setYRange(w, -1, 7.3);
  drawWindow(w, 50, 0, 1.0);
  EXPECT_EQ(w.xTickStep, 1);
  EXPECT_EQ(w.yTickStep, 1);
  // This compares the whole list, so an extra label or another drawing order fails too. Characters
  // are 8 pixels wide: "n=49" starts at 640 - 32 - 20 = 588.
  EXPECT_EQ(drawnTexts(), (std::vector<Text>{
                              {200, 1, 15, "Left"},
                              {640 - 8 * 6 - 22, 1, 15, "Credit"},
                              {640 - 8 * 4 - 20, 460, 15, "n=49"},
                              {(640 - 8 * 23) / 2 - 2, 460, 15, "Skala: n:1  T:1.0000000"},
                              {13, 1, 15, "Skala:1.0000000"},
                          }));
}

TEST_F(WindowDrawingTest, LabelsOfShiftedLongWindow) {
  GraphWindow& w = unitWindow();
  setAxisName(w, "T");
  // The range matches samples 100 to 739 at 0.5 each: 50 to 369.5. With 640 samples there is a
  // tick every 10, which is 5 in units of T.
  setXRange(w, 50, 369.5);
  setYRange(w, 0, 3);
  drawWindow(w, 640, 100, 0.5);
  EXPECT_EQ(w.xTickStep, 5);
  EXPECT_TRUE(hasText({0, 460, 15, "n=100"}));
  EXPECT_TRUE(hasText({640 - 8 * 5 - 20, 460, 15, "n=739"}));
  EXPECT_TRUE(hasText({(640 - 8 * 24) / 2 - 2, 460, 15, "Skala: n:10  T:5.0000000"}));
  EXPECT_TRUE(hasText({13, 1, 15, "Skala:0.1000000"}));
}

TEST_F(WindowDrawingTest, ClearsToBackgroundAndDrawsAxes) {
  GraphWindow& w = unitWindow();
  // Leaves old pixels and an old text behind, to show that drawing the window removes both.
  pc::setColor(5);
  pc::bar(0, 0, 639, 479);
  pc::outTextXY(300, 300, "old");
  setColours(w, 2, 14, 9, 0, 15);
  setXRange(w, 0, 49);
  drawWindow(w, 50, 0, 1.0);
  EXPECT_EQ(countPixels(5), 0);
  EXPECT_EQ(pixel(300, 300), 9);
  EXPECT_EQ(pixel(10, 0), 2);
  EXPECT_EQ(pixel(10, 479), 2);
  EXPECT_EQ(pixel(0, 235), 2);
  EXPECT_EQ(pixel(639, 235), 2);
  for (const pc::DrawnText& t : pc::video().drawnTexts) EXPECT_NE(t.text, "old");
}

TEST_F(WindowDrawingTest, XTicksBelowAxisEveryFifthLonger) {
  GraphWindow& w = unitWindow();
  setXRange(w, 0, 49);  // 620/49 columns a sample
  drawWindow(w, 50, 0, 1.0);
  struct Tick {
    int column, length;
  };
  // Sample n is at 10 + 12.653n, rounded: sample 1 at 22.65 gives column 23, sample 5 at 73.27
  // gives 73, and sample 10 at 136.53 gives 137.
  for (Tick t : {Tick{23, 4}, Tick{35, 4}, Tick{73, 10}, Tick{137, 10}, Tick{579, 10}, Tick{630, 4}}) {
    for (int row = 236; row <= 235 + t.length; ++row) EXPECT_EQ(pixel(t.column, row), 1) << t.column << ", " << row;
    EXPECT_EQ(pixel(t.column, 236 + t.length), 0) << "tick at " << t.column << " too long";
  }
  // Column 22 would be hit if the position were cut off instead of rounded.
  EXPECT_EQ(pixel(22, 237), 0);
}

TEST_F(WindowDrawingTest, YTicksLeftOfAxisBothWays) {
  GraphWindow& w = unitWindow();  // -1 ... 1: ticks every 0.1, that is 21 rows
  setXRange(w, 0, 49);
  drawWindow(w, 50, 0, 1.0);
  struct Tick {
    int row, length;
  };
  // The axis is at row 235, so the first ticks are at 235 - 21 = 214 and 256, and the fifth ones
  // at 235 - 105 = 130 and 340.
  for (Tick t : {Tick{214, 4}, Tick{256, 4}, Tick{130, 10}, Tick{340, 10}, Tick{25, 10}, Tick{445, 10}}) {
    for (int column = 10 - t.length; column < 10; ++column) EXPECT_EQ(pixel(column, t.row), 1) << column << ", " << t.row;
    // Long ticks reach column 0, so there is no pixel beyond them to look at.
    if (t.length == 4) {
      EXPECT_EQ(pixel(5, t.row), 0) << "tick at row " << t.row << " too long";
    }
  }
  EXPECT_EQ(pixel(8, 220), 0);
}

TEST_F(WindowDrawingTest, StatusLineFillsBandAndCutsText) {
  GraphWindow& w = unitWindow();
  setColours(w, 1, 15, 0, 14, 4);
  showStatus(w, std::string(100, 'a'));
  // The band covers rows 469 to 479, and the row above keeps the window's background.
  EXPECT_EQ(pixel(0, 469), 4);
  EXPECT_EQ(pixel(639, 479), 4);
  EXPECT_EQ(pixel(639, 468), 0);
  ASSERT_FALSE(pc::video().drawnTexts.empty());
  const pc::DrawnText& text = pc::video().drawnTexts.back();
  EXPECT_EQ(text.x, 2);
  EXPECT_EQ(text.y, 471);
  EXPECT_EQ(text.colour, 14);
  EXPECT_EQ(text.text, std::string(80, 'a'));
  EXPECT_GT(countPixels(14), 0);
  // Blanks have no pixels of their own, so the old letters vanish only because the band is filled
  // again.
  showStatus(w, std::string(32, ' '));
  EXPECT_EQ(countPixels(14), 0);
}

}  // namespace
}  // namespace graphwin
