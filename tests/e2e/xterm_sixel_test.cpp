// Graphics screens in a real terminal emulator that shows sixels: Debian's xterm as a VT340 under Xvfb.
#include <gtest/gtest.h>

#include <vector>

#include "tests/e2e/picture_compare.h"
#include "tests/e2e/x_display.h"

namespace e2e {
namespace {

struct XtermScreen {
  const char* name;
  const char* program;
  std::vector<std::string> keys;
  const char* headlessPicture;  // in expected/
};

const XtermScreen xtermScreens[] = {
    {"iokasseMenu", LABKIT_IOKASSE, {"space"}, "iokasse/menu.png"},
    {"loopsimRun", LABKIT_LOOPSIM, {"Return", "0", "i", "n"}, "loopsim/tour-first-order.png"},
    {"measimGraph", LABKIT_MEASIM, {"Return", "Return", "Return", "Return", "Return", "Return", "Return", "Return"},
     "measim/defaults.png"},
};

void PrintTo(const XtermScreen& screen, std::ostream* out) { *out << screen.name; }

class XtermSixels : public ::testing::TestWithParam<XtermScreen> {};

TEST_P(XtermSixels, ScreenLooksAsTheHeadlessPicture) {
  if (std::string missing = missingCommands({"xterm", "xvfb-run", "xdotool"}); !missing.empty()) GTEST_SKIP() << missing;
  const XtermScreen& screen = GetParam();
  std::filesystem::path dir = freshDir(std::string("xterm-sixels-") + screen.name);
  RunResult result = runOnDisplay(dir, "1024x768", "xterm_run.sh", screen.program, screen.keys,
                                  {{"LABKIT_IOBOX", ""}, {"LABKIT_LPT1", ""}, {"LABKIT_TERMINAL_GRAPHICS", ""},
                                   {"TERM", "xterm"}, {"TMUX", ""}});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const pc::PngPicture shown = readXwd((dir / "screen.xwd").string());
  ASSERT_TRUE(shown.error.empty()) << shown.error;
  const pc::PngPicture headless = pc::readPng(std::string(LABKIT_E2E_DIR) + "/expected/" + screen.headlessPicture);
  ASSERT_TRUE(headless.error.empty()) << headless.error;
  // The picture covers 80x24 cells of 10x20 pixels from the top left of the text area, the screen
  // at 4:3 over it; sixel colours are given in percent. Where the window's border puts the text area
  // is the X server's business: the best of a few places counts.
  auto mismatches = [&](int left, int top) { return differingPixels(shown, left, top, 800, 480, headless, 3); };
  int wrong = 800 * 480;
  for (int top = 0; top <= 3; ++top) {
    for (int left = 0; left <= 3; ++left) wrong = std::min(wrong, mismatches(left, top));
  }
  EXPECT_EQ(wrong, 0);
  if (wrong > 0) (void)pc::writePng((dir / "shown.png").string(), shown.pixels, shown.width, shown.height);
}

INSTANTIATE_TEST_SUITE_P(Screens, XtermSixels, ::testing::ValuesIn(xtermScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
