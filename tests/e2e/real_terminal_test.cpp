// Graphics screens in the terminal emulators that show pixels (xterm as a VT340 and mlterm in
// sixels, kitty in its own pictures) at three sizes, each compared with the headless picture.
#include <gtest/gtest.h>

#include "tests/e2e/steady_bench.h"
#include "tests/e2e/x_terminal.h"

namespace e2e {
namespace {

struct PictureScreen {
  const char* name;
  const char* program;
  std::vector<std::string> keys;  // xdotool's names
  const char* headlessPicture;    // in expected/
};

// Defined ahead of pictureScreens because objects at namespace scope in one file are initialized
// from top to bottom, and afterTour copies this list while that table is being built.
const std::vector<std::string> loopsimTour = {"Return", "0", "i", "n"};

// Works on a copy, so the shared tour stays as it is: {"F1"} gives Return, 0, i, n, F1.
std::vector<std::string> afterTour(const std::vector<std::string>& keys) {
  std::vector<std::string> all = loopsimTour;
  all.insert(all.end(), keys.begin(), keys.end());
  return all;
}

// Each name ends up in a test name and in a folder name, so it must be unique here and hold only
// letters, digits or underscores.
const PictureScreen pictureScreens[] = {
    {"iokasseMenu", LABKIT_IOKASSE, {"space"}, "iokasse/menu.png"},
    {"iokassePt100", LABKIT_IOKASSE, {"space", "N"}, "iokasse/pt100.png"},
    {"iokasseTemperatures", LABKIT_IOKASSE, {"space", "T"}, "iokasse/temperature-16.png"},
    {"iokasseOhmsLaw", LABKIT_IOKASSE, {"space", "G"}, "iokasse/ohms-law.png"},
    {"loopsimRun", LABKIT_LOOPSIM, loopsimTour, "loopsim/tour-first-order.png"},
    {"loopsimHelp", LABKIT_LOOPSIM, afterTour({"F1"}), "loopsim/tour-help.png"},
    {"measimGraph", LABKIT_MEASIM, {"Return", "Return", "Return", "Return", "Return", "Return", "Return", "Return"},
     "measim/defaults.png"},
};

// Nine kinds times the seven screens above make 63 cases. No two sizes of one emulator may share a
// column count, since the test's folder name leaves the rows out.
const TerminalKind terminalKinds[] = {
    {"xterm", 80, 25}, {"xterm", 120, 40}, {"xterm", 160, 50},
    {"mlterm", 80, 25}, {"mlterm", 120, 40}, {"mlterm", 160, 50},
    {"kitty", 80, 25}, {"kitty", 120, 40}, {"kitty", 160, 50},
};

using Case = std::tuple<TerminalKind, PictureScreen>;

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PictureScreen; without it a failing case would print the struct as raw bytes.
void PrintTo(const PictureScreen& screen, std::ostream* out) { *out << screen.name; }

class RealTerminal : public ::testing::TestWithParam<Case> {};

TEST_P(RealTerminal, ScreenLooksAsTheHeadlessPictureScaled) {
  const auto& [kind, screen] = GetParam();
  // An emulator that cannot be used here skips its cases instead of failing them.
  if (std::string missing = missingFor(kind); !missing.empty()) GTEST_SKIP() << missing;
  const pc::PngPicture headless = pc::readPng(std::string(LABKIT_E2E_DIR) + "/expected/" + screen.headlessPicture);
  ASSERT_TRUE(headless.error.empty()) << headless.error;
  // For example "xterm-80-iokasseMenu". freshDir empties the folder, so two cases with the same
  // name would wipe each other's files.
  const std::string name = std::string(kind.name) + "-" + std::to_string(kind.columns) + "-" + screen.name;
  const std::filesystem::path dir = freshDir("real-terminal-" + name);
  writeFile(dir / "bench.txt", steadyBench());
  DrivenTerminal terminal(dir / "terminal", screen.program, kind,
                          {{"LABKIT_IOBOX", (dir / "bench.txt").string()}, {"LABKIT_LPT1", ""},
                           {"LABKIT_TERMINAL_GRAPHICS", ""}, {"TMUX", ""}});
  ASSERT_TRUE(terminal.started()) << terminal.end().errorOutput;
  ASSERT_TRUE(terminal.waitForFirstScreen()) << "the program never drew";
  // One key at a time, each waiting for the screen to change, so every key listed in
  // pictureScreens has to alter what is shown.
  for (const std::string& key : screen.keys) terminal.pressAndWaitForChange(key);
  // Sixels give colours in percent.
  terminal.expectPicture(headless, 3);
  const RunResult result = terminal.end();
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
}

// googletest takes only letters, digits and underscores in a case name, hence
// "xterm80x25_iokasseMenu" here where the folder name has dashes.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  const TerminalKind& kind = std::get<0>(info.param);
  return std::string(kind.name) + std::to_string(kind.columns) + "x" + std::to_string(kind.rows) + "_" +
         std::get<1>(info.param).name;
}

// The order of the two lists must match the tuple in Case: terminal kind first, then screen.
INSTANTIATE_TEST_SUITE_P(Screens, RealTerminal,
                         ::testing::Combine(::testing::ValuesIn(terminalKinds), ::testing::ValuesIn(pictureScreens)),
                         caseName);

// loopsim's run screen and back to its menu, in a terminal larger than the text screen: beyond the
// text screen's 80x25 cells, nothing of the picture is left.
class RealTerminalBack : public ::testing::TestWithParam<const char*> {};

TEST_P(RealTerminalBack, TheTextScreenAfterAGraphicsScreenLeavesNothingOfIt) {
  const TerminalKind kind{GetParam(), 120, 40};
  if (std::string missing = missingFor(kind); !missing.empty()) GTEST_SKIP() << missing;
  DrivenTerminal terminal(freshDir(std::string("real-terminal-back-") + kind.name), LABKIT_LOOPSIM, kind,
                          {{"LABKIT_TERMINAL_GRAPHICS", ""}, {"TMUX", ""}});
  ASSERT_TRUE(terminal.started()) << terminal.end().errorOutput;
  ASSERT_TRUE(terminal.waitForFirstScreen()) << "the program never drew";
  // The first four keys are loopsimTour, which leads to the graphics screen; Escape then goes back
  // to the text screen.
  for (const char* key : {"Return", "0", "i", "n", "Escape"}) terminal.pressAndWaitForChange(key);
  // The check is a condition to wait for, since the emulator may still be clearing the picture
  // when the last key has been handled.
  const bool clean = terminal.waitForScreen([&](const pc::PngPicture& shown) {
    // The cell size comes from the picture itself: 1200 pixels over 120 columns are 10 a cell, so
    // the text ends at x = 800.
    const int textRight = 80 * (shown.width / kind.columns);
    const int textBottom = 25 * (shown.height / kind.rows);
    for (int y = 0; y < shown.height; ++y) {
      // Rows beside the text are checked from its right edge on, rows below it over their full
      // width, so the text area itself is never looked at.
      for (int x = y < textBottom ? textRight : 0; x < shown.width; ++x) {
        if (!(shown.pixels[static_cast<std::size_t>(y) * shown.width + x] == pc::Rgb{})) return false;
      }
    }
    return true;
  });
  EXPECT_TRUE(clean) << "the picture shows beside or below the text screen";
}

INSTANTIATE_TEST_SUITE_P(Terminals, RealTerminalBack, ::testing::Values("xterm", "mlterm", "kitty"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace e2e
