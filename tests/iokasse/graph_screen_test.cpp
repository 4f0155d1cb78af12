/*
 * Draws on the emulated 640 by 350 screen and checks the result in its pixel memory and its list
 * of drawn texts. Drawing in world coordinates depends on shared state, so a test calls
 * defineWindow and then setScale before it draws. Input is typed into the key buffer in advance,
 * since the input routines read on until Enter. Further groups cover number texts, a graphics
 * start that fails, and trace files saved in a scratch folder.
 */
#include "iokasse/graph_screen.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/settings.h"
#include "pc/text.h"
#include "pc/video.h"
#include "tests/full_disk.h"

namespace iokasse {
namespace {

// Opens a fresh graphics screen for each test. The variable is removed before the settings are
// read, because a value left in the environment would decide whether graphics start.
class Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("LABKIT_GRAPHICS");
    pc::readProgramSettings();
    pc::clearKeyBuffer();
    openGraphScreen(7);
  }
  void TearDown() override { closeGraphScreen(); }

  // Pixels lie row by row, 640 to a row: (100, 125) is element 80100.
  static int pixel(int x, int y) { return pc::video().pixels[static_cast<std::size_t>(y) * 640 + x]; }
  // Needs at least one drawn text, since back() of an empty list is undefined.
  static const pc::DrawnText& lastText() { return pc::video().drawnTexts.back(); }
  static void type(std::string_view keys) {
    for (char c : keys) pc::pushKey(pc::charKey(static_cast<std::uint8_t>(c)));
  }
};

TEST_F(Screen, OpensThe640By350ModeWithItsCentre) {
  EXPECT_EQ(pc::video().mode, pc::VideoMode::Ega640x350);
  EXPECT_EQ(graphScreen().maxX, 639);
  EXPECT_EQ(graphScreen().maxY, 349);
  // 639 / 2 in whole numbers.
  EXPECT_EQ(graphScreen().centreX, 319);
  EXPECT_EQ(graphScreen().maxColour, 15);
}

TEST_F(Screen, WorldCoordinatesGrowUpFromTheBottomLeft) {
  defineWindow(2, 50, 100, 440, 150, 15);
  setScale(0, 160, 0, 255);
  // Results count from the window's corner, not the screen's: x is 10 * 440 / 160 = 27.5, rounded
  // to 28, and the top of the scale is row 0.
  EXPECT_EQ(worldToPixel(10, 255), (pc::Point{28, 0}));
  EXPECT_EQ(worldToPixel(0, 0), (pc::Point{0, 150}));
  EXPECT_EQ(worldToPixel(160, 127.5), (pc::Point{440, 75}));
  EXPECT_EQ(worldToPixel(1e9, -1e9), (pc::Point{32767, 32767})) << "far points stay at the 16-bit ends";
}

TEST_F(Screen, DrawingStaysInTheWindowWhateverATextLeftAsViewPort) {
  defineWindow(1, 100, 100, 100, 50, 15);
  setScale(0, 10, 0, 10);
  // The text comes first on purpose: it may leave another view port behind, and the line after it
  // must still land in the window.
  textAt(10, 10, "x", 4);
  // World y 5 is pixel row 100 + 25 = 125. The line would run from x 100 to 300, but the window
  // ends at 200.
  lineW(0, 5, 20, 5, 1);
  EXPECT_EQ(pixel(100, 125), 1);
  EXPECT_EQ(pixel(200, 125), 1);
  EXPECT_EQ(pixel(201, 125), 0) << "clipped at the window's right edge";
  // World 1 to 2 covers x 110 to 120 and y 140 to 145, so the point checked lies on the bar's top
  // edge.
  barW(1, 1, 2, 2, 2);
  EXPECT_EQ(pixel(115, 140), 2);
  dotW(5, 5, 1, 12);  // radius 1 x unit = 10 pixels
  EXPECT_EQ(pixel(159, 125), 12);
  EXPECT_EQ(pixel(161, 125), 1);
  lineToW(10, 10, 3);
  EXPECT_EQ(pixel(200, 100), 3) << "from the pen at the window's origin";
}

// The window spans x 75 to 575 and y 100 to 300, and the distances count outward from its edges:
// 40 left of it is x 35, 5 below it is y 305. "ab" is 16 by 8 pixels, so its top left corner lies
// 8 left of and 4 above the point.
TEST_F(Screen, TextsArePlacedAroundTheCurrentWindowCentredOnTheirPoint) {
  defineWindow(1, 75, 100, 500, 200, 15);
  const struct {
    void (*place)(int, int, std::string_view, int);
    int x, y;
  } cases[] = {{textLeftOf, 75 - 40, 105}, {textRightOf, 575 + 40, 105}, {textAbove, 115, 95}, {textBelow, 115, 305}};
  for (auto c : cases) {
    c.place(40, 5, "ab", 4);
    EXPECT_EQ(lastText().x, c.x - 8);
    EXPECT_EQ(lastText().y, c.y - 4);
    EXPECT_EQ(lastText().colour, 4);
  }
}

// With ten points a step the newest zone begins at x 180, twenty pixels before the window's right
// edge. The first call draws upright from mid height (row 50) to its value (80 is row 20), and
// each later call moves one pixel right, so the tenth ends at 189. The eleventh shifts the picture
// by ten and begins at 180 again.
TEST_F(Screen, StripChartStartsMidLeftOfTheNewestZoneAndScrollsEveryStepPoints) {
  defineWindow(3, 0, 0, 200, 100, 15);
  setScale(0, 1, 0, 100);
  pc::setColor(1);
  stripChart(10, 80);
  EXPECT_EQ(pixel(180, 50), 1);
  EXPECT_EQ(pixel(180, 20), 1);
  EXPECT_EQ(pixel(181, 50), 15);
  for (int i = 1; i < 10; ++i) stripChart(10, 80);
  EXPECT_EQ(pixel(189, 20), 1);
  EXPECT_EQ(pixel(180, 50), 1) << "not scrolled yet";
  stripChart(10, 30);
  EXPECT_EQ(pixel(170, 50), 1) << "the picture moved ten pixels left";
  EXPECT_EQ(pixel(179, 20), 1);
  EXPECT_EQ(pixel(180, 70), 1) << "the new point starts the zone again";
}

// The prompt's six characters take 48 pixels centred on 300 and end at 324. The first echo is
// centred there and so starts at 320, the next 8 further on. Three texts in all means that Enter
// draws nothing.
TEST_F(Screen, InputTextEchoesUpperCaseUntilEnter) {
  type("ab\r");
  EXPECT_EQ(inputText(300, 100, "Navn: ", 4), "AB");
  const auto& texts = pc::video().drawnTexts;
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1].x, 300 + 24 - 4);
  EXPECT_EQ(texts[2].x, 300 + 24 + 8 - 4);
  EXPECT_EQ(texts[2].text, "B");
}

TEST_F(Screen, InputTextBackspaceTakesTheLastCharacterBackAndOtherKeysMakeNone) {
  type("ab\bc");
  pc::pushKey(pc::extendedKey(pc::scan::Left));
  type("\t\x1b\r");
  EXPECT_EQ(inputText(300, 100, "Navn: ", 4), "AC");
  // A copy, because the screen is drawn on and reopened before the comparison.
  const std::vector<std::uint8_t> edited = pc::video().pixels;
  type("\b\b\bx\r");
  EXPECT_EQ(inputText(300, 200, "Navn: ", 4), "X") << "Backspace on an empty answer does nothing";

  // The same answer typed without the correction on a fresh screen must match pixel for pixel,
  // which proves that Backspace also erased the picture of the B.
  closeGraphScreen();
  openGraphScreen(7);
  type("ac\r");
  inputText(300, 100, "Navn: ", 4);
  EXPECT_EQ(pc::video().pixels, edited) << "the B is gone from the screen, the C in its place";
}

// An answer with a stray character counts as no number at all: "12x" gives 0, not 12.
TEST_F(Screen, InputRealReadsTheAnswerOrGivesZero) {
  const struct {
    const char* keys;
    double value;
  } cases[] = {{"8000\r", 8000}, {"2.5E3\r", 2500}, {"12x\r", 0}, {"\r", 0}};
  for (auto c : cases) {
    type(c.keys);
    EXPECT_EQ(inputReal(300, 100, "Rate: ", 4), c.value) << c.keys;
  }
}

// The second argument of bitString is the number of spaces between bits, highest bit first. In
// formatReal the width only pads: 7 becomes three spaces and a 7, while 20000 keeps its five
// digits in a width of 4.
TEST(ScreenTexts, BitStringAndNumbers) {
  EXPECT_EQ(bitString(0xA5, 1), "1 0 1 0 0 1 0 1");
  EXPECT_EQ(bitString(0x01, 0), "00000001");
  EXPECT_EQ(bitString(0x80, 2), "1  0  0  0  0  0  0  0");
  EXPECT_EQ(formatReal(4.095 * 3 / 4, 0, 1), "3.1");
  EXPECT_EQ(formatReal(20000, 4, 0), "20000");
  EXPECT_EQ(formatReal(7, 4, 0), "   7");
}

TEST(ScreenStart, GraphicsErrorIsReportedOnTheTextScreenAndEndsWithCode1) {
  setenv("LABKIT_GRAPHICS", "none", 1);
  pc::readProgramSettings();
  pc::textMode();
  pc::clearKeyBuffer();
  // Queued beforehand because the error report waits for a key; the empty buffer at the end shows
  // that it was taken.
  pc::pushKey(pc::charKey(' '));
  try {
    openGraphScreen(7);
    ADD_FAILURE() << "the program goes on";
  } catch (const pc::ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  // Settings are read again after the variable is gone, so that later tests get graphics back.
  unsetenv("LABKIT_GRAPHICS");
  pc::readProgramSettings();
  std::string row;
  for (int c = 1; c <= 16; ++c) row += static_cast<char>(pc::readCell(c, 1).ch);
  EXPECT_EQ(row, "Graphics error: ");
  EXPECT_TRUE(pc::keyBufferEmpty());
}

// Traces go to the current directory under generated names, so each test runs in an emptied folder
// of its own and returns to the old one afterwards.
class TraceFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::path(::testing::TempDir()) / ("iokasse-traces-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    std::filesystem::current_path(before);
    std::filesystem::remove_all(dir);
  }
  static std::string read(const char* name) {
    // Binary mode keeps the carriage returns that the tests compare.
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path dir, before;
};

TEST_F(TraceFiles, EachSaveTakesTheNextFreeNumberAndWritesOneLineAPoint) {
  const TracePoint points[] = {{0, 102}, {1, 204}, {2, 0}};
  saveTrace(3, points);
  EXPECT_EQ(read("OSC1"), "0,102\r\n1,204\r\n2,0\r\n");
  std::ofstream("osc2") << "taken";
  // Only the first two of the three points are asked for, and only two lines may appear.
  saveTrace(2, points);
  EXPECT_EQ(read("OSC3"), "0,102\r\n1,204\r\n") << "osc2 counts as OSC2";
  EXPECT_EQ(read("osc2"), "taken");
}

TEST_F(TraceFiles, ATraceTheDiskDoesNotTakeIsToldAndLeavesNoFile) {
  labtest::FullDisk disk(dir / "full");
  if (!disk.whyNot().empty()) GTEST_SKIP() << disk.whyNot();
  std::filesystem::current_path(disk.dir());
  std::vector<TracePoint> points(500, TracePoint{0, 100});
  TraceSave save = saveTrace(500, points.data());
  EXPECT_FALSE(save.saved);
  EXPECT_EQ(save.name, "OSC1");
  EXPECT_FALSE(std::filesystem::exists("OSC1"));
  // Leaves the full disk's folder before the disk object goes out of scope at the end of the test.
  std::filesystem::current_path(dir);
}

}  // namespace
}  // namespace iokasse
