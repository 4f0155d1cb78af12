// Graphics screens of the programs in a terminal that shows no pixels: every text that the headless
// run lists for the screen must be readable on the terminal too.
#include <gtest/gtest.h>

#include <thread>

#include "pc/png.h"
#include "tests/e2e/headless_texts.h"
#include "tests/e2e/picture_compare.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/terminal_pty.h"
#include "tests/pc/terminal_pictures.h"

namespace e2e {
namespace {

// How long a screen may take to show in full on a busy machine.
constexpr int busyMachineMs = 15000;

using Size = std::pair<int, int>;
const std::vector<Size> bothSizes = {{80, 25}, {160, 50}};

struct GraphicsScreen {
  const char* name;
  const char* program;
  const char* script;                    // the headless run, ending with "snap screen"
  std::vector<const char*> keystrokes;  // the same keys as a terminal sends them
  std::vector<std::pair<std::string, std::string>> environment;
  std::vector<Size> sizes = bothSizes;
};

const std::vector<std::pair<std::string, std::string>> benchBox = {
    {"LABKIT_IOBOX", ""}, {"LABKIT_LPT1", ""}, {"LABKIT_LPT4", ""}};

const GraphicsScreen screens[] = {
    {"iokasse-menu", LABKIT_IOKASSE, "idle\ntype  \nidle\nsnap screen\n", {" "}, benchBox},
    {"loopsim-help", LABKIT_LOOPSIM, "idle\ntype \\r\nidle\ntype 0\nidle\ntype i\nidle\ntype n\nidle\nkey F1\nidle\nsnap screen\n",
     {"\r", "0", "i", "n", "\x1bOP"}, {}, {{160, 50}}},  // 32 lines of help cannot all go on 25 rows
    {"loopsim-parameters", LABKIT_LOOPSIM, "idle\ntype \\r\nidle\ntype 0\nidle\ntype i\nidle\ntype n\nidle\ntype ?\nidle\nsnap screen\n",
     {"\r", "0", "i", "n", "?"}, {}},
    {"measim-graph", LABKIT_MEASIM, "idle\ntype \\r\\r\\r\\r\\r\\r\\r\nidle\ntype \\r\nidle\nsnap screen\n",
     {"\r\r\r\r\r\r\r", "\r"}, {}},
};

std::filesystem::path headlessDump(const GraphicsScreen& screen, const std::string& test) {
  return e2e::headlessDump(screen.program, screen.script, screen.environment, "terminal-" + test + "-" + screen.name);
}

// The texts of the headless screen that its picture still shows.
std::vector<std::string> headlessTexts(const GraphicsScreen& screen) {
  std::vector<std::string> texts;
  for (const ScreenText& t : shownTexts(headlessDump(screen, "symbols"))) texts.push_back(t.text);
  return texts;
}

std::string shownText(const labkit_test::VirtualTerminal& vt, int rows) {
  std::string all;
  for (int row = 0; row < rows; ++row) all += vt.rowText(row) + "\n";
  return all;
}

// The keys of the screen typed into the program's terminal, with time for each to be handled.
void typeKeys(PtyProgram& run, const GraphicsScreen& screen) {
  for (const char* keys : screen.keystrokes) {
    run.waitFor([](const labkit_test::VirtualTerminal&) { return false; }, 700);
    run.type(keys);
  }
}

TEST(TerminalGraphics, EveryTextOfTheScreenIsReadableInSymbols) {
  for (const GraphicsScreen& screen : screens) {
    const std::vector<std::string> texts = headlessTexts(screen);
    ASSERT_FALSE(texts.empty()) << screen.name;
    for (const auto& size : screen.sizes) {
      const int columns = size.first, rows = size.second;
      SCOPED_TRACE(std::string(screen.name) + " at " + std::to_string(columns) + "x" + std::to_string(rows));
      auto environment = screen.environment;
      environment.insert(environment.end(), {{"LABKIT_SCREEN", "terminal"}, {"LABKIT_TERMINAL_GRAPHICS", "symbols"},
                                             {"COLORTERM", "truecolor"}});
      PtyProgram run(screen.program, environment, columns, rows);
      ASSERT_TRUE(run.started());
      typeKeys(run, screen);
      // clang 14 cannot capture a structured binding, so the lambdas here take copies.
      const bool allShown = run.waitFor([&, rows = rows](const labkit_test::VirtualTerminal& vt) {
        const std::string shown = shownText(vt, rows);
        return std::all_of(texts.begin(), texts.end(), [&](const std::string& t) { return shown.find(t) != std::string::npos; });
      }, busyMachineMs);
      const std::string shown = shownText(run.screen(), rows);
      for (const std::string& t : texts) EXPECT_NE(shown.find(t), std::string::npos) << "missing: " << t;
      if (!allShown) ADD_FAILURE() << shown;
    }
  }
}

TEST(TerminalGraphics, PicturesSentAreTheHeadlessPictures) {
  // Sixels give colours in percent.
  for (const auto& kind : {std::pair{"sixel", 2}, std::pair{"kitty", 0}}) {
    const char* protocol = kind.first;
    const int tolerance = kind.second;
    for (const GraphicsScreen& screen : screens) {
      SCOPED_TRACE(std::string(screen.name) + " in " + protocol);
      const pc::PngPicture picture = pc::readPng((headlessDump(screen, "pixels") / "screen.png").string());
      ASSERT_TRUE(picture.error.empty()) << picture.error;
      auto environment = screen.environment;
      environment.insert(environment.end(), {{"LABKIT_SCREEN", "terminal"}, {"LABKIT_TERMINAL_GRAPHICS", protocol}});
      PtyProgram run(screen.program, environment, 80, 25, 10, 20);
      ASSERT_TRUE(run.started());
      typeKeys(run, screen);
      // The picture lies at 4:3 in the middle of 80x24 cells of 10x20 pixels.
      labkit_test::PictureTerminal terminal(80, 25, 10, 20);
      std::size_t fed = 0;
      int wrong = -1;
      run.waitFor([&, tolerance = tolerance](const labkit_test::VirtualTerminal&) {
        terminal.feed(std::string_view(run.output()).substr(fed));
        fed = run.output().size();
        const labkit_test::Canvas& canvas = terminal.canvas();
        int unpainted = 0;
        for (int y = 0; y < 480; ++y) unpainted += static_cast<int>(std::count(canvas.painted.begin() + y * 800 + 80, canvas.painted.begin() + y * 800 + 720, false));
        wrong = unpainted + differingPixels({canvas.width, canvas.height, canvas.pixels, {}}, 80, 0, 640, 480, picture, tolerance);
        return wrong == 0;
      }, busyMachineMs);
      EXPECT_EQ(wrong, 0);
    }
  }
}

}  // namespace
}  // namespace e2e
