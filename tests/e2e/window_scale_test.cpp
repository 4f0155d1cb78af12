// iokasse's 640x350 screen in a window on a 1280x1024 display: at 4:3, scale 2.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tests/e2e/x_display.h"

namespace e2e {
namespace {

// Splits each line at its first equals sign, so "WIDTH=1280" gives values["WIDTH"] = 1280. Lines
// without one are skipped, a repeated name keeps its last value, and text that is no number
// becomes 0.
std::map<std::string, int> geometry(const std::string& text) {
  std::map<std::string, int> values;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (auto equals = line.find('='); equals != std::string::npos) values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
  }
  return values;
}

// Rows of the 350 drawn at 960: each shown row is one of the screen's rows at or beside its place.
int mismatchedPixels(const pc::PngPicture& shown, int left, int top, const pc::PngPicture& screen) {
  // Nothing here checks bounds: the 1280x960 area at left, top must lie inside shown, and screen
  // must be at least 640x350.
  int wrong = 0;
  for (int y = 0; y < 960; ++y) {
    for (int x = 0; x < 1280; ++x) {
      const pc::Rgb got = shown.pixels[static_cast<std::size_t>(top + y) * shown.width + left + x];
      // 960 / 350 is not a whole number, so rounding may pick a neighbouring row. For y = 100 this
      // gives 36, and rows 35 to 37 are accepted; at y = 959 it gives 349, and the limit keeps row
      // 350 out.
      const int sourceRow = y * 350 / 960;
      bool matches = false;
      for (int row = std::max(0, sourceRow - 1); row <= std::min(349, sourceRow + 1) && !matches; ++row)
        matches = screen.pixels[static_cast<std::size_t>(row) * screen.width + x / 2] == got;
      wrong += !matches;
    }
  }
  return wrong;
}

// Twice 640 is 1280 wide, and 4:3 makes that 960 high, where square pixels would give 700.
TEST(WindowScale, IokasseOpensAtFourToThreeAtScaleTwoOnALargeDisplay) {
  if (std::string missing = missingCommands({"xvfb-run", "xdotool"}); !missing.empty()) GTEST_SKIP() << missing;
  std::filesystem::path dir = freshDir("window-scale");
  RunResult result = runOnDisplay(dir, "1280x1024", "window_scale_run.sh", LABKIT_IOKASSE, {},
                                  {{"LABKIT_IOBOX", ""}, {"LABKIT_LPT1", ""}, {"LABKIT_WINDOW_SCALE", ""}, {"LABKIT_PIXELS", ""}});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  std::map<std::string, int> g = geometry(readFile(dir / "geometry.txt"));
  EXPECT_EQ(g["WIDTH"], 1280);
  // The comparison below reads 960 rows from Y, so another height stops the test here.
  ASSERT_EQ(g["HEIGHT"], 960);
  const pc::PngPicture shown = readXwd((dir / "screen.xwd").string());
  ASSERT_TRUE(shown.error.empty()) << shown.error;
  const pc::PngPicture menu = pc::readPng(std::string(LABKIT_E2E_DIR) + "/expected/iokasse/menu.png");
  ASSERT_TRUE(menu.error.empty()) << menu.error;
  // The window's place is passed along because its picture is looked for at X, Y within shown.
  EXPECT_EQ(mismatchedPixels(shown, g["X"], g["Y"], menu), 0);
}

// A chosen scale too large for the display is told and reduced; square pixels open at the largest
// scale that fits too; either way the window lies inside the display.
TEST(WindowScale, TheWindowOpensAtAScaleThatFitsInsideTheDisplay) {
  if (std::string missing = missingCommands({"xvfb-run", "xdotool"}); !missing.empty()) GTEST_SKIP() << missing;
  // Scale 3 would need 640 * 3 = 1920 columns, more than the 1280 there are, so 2 is the largest
  // that fits in either shape. A null told means that no message is checked.
  const struct {
    const char* name;
    const char* scale;
    const char* pixels;
    int width, height;
    const char* told;
  } cases[] = {
      {"too-large", "3", "", 1280, 960,
       "LABKIT_WINDOW_SCALE=3: a window of 1920x1440 does not fit the display (1280x1024); the window opens at scale 2."},
      {"square", "", "square", 1280, 700, nullptr},
      {"square-chosen", "1", "square", 640, 350, nullptr},
  };
  for (const auto& c : cases) {
    // A folder for each case keeps one case from reading another's geometry.txt.
    std::filesystem::path dir = freshDir(std::string("window-scale-") + c.name);
    RunResult result = runOnDisplay(dir, "1280x1024", "window_scale_run.sh", LABKIT_IOKASSE, {},
                                    {{"LABKIT_IOBOX", ""}, {"LABKIT_LPT1", ""}, {"LABKIT_WINDOW_SCALE", c.scale},
                                     {"LABKIT_PIXELS", c.pixels}});
    // A failure here ends the whole test, and the cases after it do not run.
    ASSERT_EQ(result.exitCode, 0) << c.name << ": " << result.errorOutput;
    std::map<std::string, int> g = geometry(readFile(dir / "geometry.txt"));
    EXPECT_EQ(g["WIDTH"], c.width) << c.name;
    EXPECT_EQ(g["HEIGHT"], c.height) << c.name;
    EXPECT_GE(g["X"], 0) << c.name;
    EXPECT_GE(g["Y"], 0) << c.name;
    // Together with X >= 0 this leaves a 1280 wide window only X = 0; a 960 high one may have Y
    // from 0 to 64.
    EXPECT_LE(g["X"] + g["WIDTH"], 1280) << c.name;
    EXPECT_LE(g["Y"] + g["HEIGHT"], 1024) << c.name;
    if (c.told) {
      EXPECT_NE(result.errorOutput.find(c.told), std::string::npos) << result.errorOutput;
    }
  }
}

}  // namespace
}  // namespace e2e
