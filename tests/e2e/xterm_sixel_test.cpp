// Graphics screens in a real terminal emulator that shows sixels: Debian's xterm as a VT340 under Xvfb.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/e2e/program_run.h"
#include "tests/e2e/xwd_picture.h"

namespace e2e {
namespace {

bool haveCommand(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null").c_str()) == 0;
}

std::string missingTools() {
  for (const char* tool : {"xterm", "xvfb-run", "xdotool"}) {
    if (!haveCommand(tool)) return std::string(tool) + " is not installed (packages xterm, xvfb, xdotool)";
  }
  return {};
}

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

class XtermSixels : public ::testing::TestWithParam<XtermScreen> {};

TEST_P(XtermSixels, ScreenLooksAsTheHeadlessPicture) {
  if (std::string missing = missingTools(); !missing.empty()) GTEST_SKIP() << missing;
  const XtermScreen& screen = GetParam();
  std::filesystem::path dir = freshDir(std::string("xterm-sixels-") + screen.name);
  std::filesystem::create_directories(dir / "fb");
  RunRequest request;
  request.program = "xvfb-run";
  request.arguments = {"-a", "-s", "-screen 0 1024x768x24 -fbdir " + (dir / "fb").string(), "sh",
                       std::string(LABKIT_E2E_DIR) + "/xterm_run.sh", screen.program, (dir / "fb").string()};
  request.arguments.insert(request.arguments.end(), screen.keys.begin(), screen.keys.end());
  request.environment = {{"LABKIT_IOBOX", ""}, {"LABKIT_LPT1", ""}, {"LABKIT_TERMINAL_GRAPHICS", ""},
                         {"TERM", "xterm"}, {"TMUX", ""}};
  request.workDir = dir;
  request.timeLimitMs = 60000;
  RunResult result = runProgram(request);
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput << readFile(dir / "stderr.txt");
  const pc::PngPicture shown = readXwd((dir / "screen.xwd").string());
  ASSERT_TRUE(shown.error.empty()) << shown.error;
  const pc::PngPicture headless = pc::readPng(std::string(LABKIT_E2E_DIR) + "/expected/" + screen.headlessPicture);
  ASSERT_TRUE(headless.error.empty()) << headless.error;
  // The picture covers 80x24 cells of 10x20 pixels from the top left of the text area, the screen
  // at 4:3 over it; sixel colours are given in percent. Where the window's border puts the text area
  // is the X server's business: the best of a few places counts.
  auto mismatches = [&](int left, int top) {
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 800; ++x) {
        const pc::Rgb want =
            headless.pixels[static_cast<std::size_t>(y * headless.height / 480) * headless.width + x * headless.width / 800];
        const pc::Rgb got = shown.pixels[static_cast<std::size_t>(top + y) * shown.width + left + x];
        wrong += std::abs(got.r - want.r) > 3 || std::abs(got.g - want.g) > 3 || std::abs(got.b - want.b) > 3;
      }
    }
    return wrong;
  };
  int wrong = mismatches(0, 0);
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
