// The oscilloscope in a real terminal emulator that shows sixels: Debian's xterm as a VT340 under Xvfb.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "tests/e2e/x_terminal.h"

namespace e2e {
namespace {

// The bench box with its inputs from the file.
std::vector<std::pair<std::string, std::string>> xtermEnvironment(const std::string& bench) {
  return {{"LABKIT_IOBOX", bench}, {"LABKIT_LPT1", ""}, {"LABKIT_TERMINAL_GRAPHICS", ""}, {"TMUX", ""}};
}

// A train of short dips, from 1.9 V to 0.5 V for 20 of every 160 samples at 20 kHz. At the trigger
// level the oscilloscope starts with (2.05 V) every sample lies below it, so each trace starts where
// its re-arm falls and the trace moves from sweep to sweep. At 1.90 V (after PgDn) each trace starts
// at the fall of a dip; period and dip are whole numbers of samples, and their edges fall on the
// box's clock exactly, so every trace then samples the same values wherever the clock stood and the
// trace stands still: the same, pixel for pixel, as in a headless run. A re-arm that comes after the
// next dip has begun gives one trace off its place, and the next one puts it back.
constexpr const char* dipTrain = "channel 0 square 0.5 1.9 125 0.875\n";
constexpr int highRow = (4095 - 1900) / 20, lowRow = (4095 - 500) / 20;  // in the trace window

// The settled oscilloscope of a headless run: the picture that two of its snaps agree on.
std::filesystem::path headlessSettledScope(const std::filesystem::path& dir) {
  constexpr int snaps = 4;
  std::string keys = "idle\ntype 1\nidle\ntype 5\nwait 300\nkey PgDn\n";
  for (int k = 0; k < snaps; ++k) keys += "wait 300\nsnap scope" + std::to_string(k) + "\n";
  keys += "key Esc\nidle\ntype Q\n";
  writeFile(dir / "keys.txt", keys);
  RunRequest request;
  request.program = LABKIT_IOKASSE;
  request.environment = {{"LABKIT_SCREEN", "headless"}, {"LABKIT_KEYS", (dir / "keys.txt").string()},
                         {"LABKIT_DUMP", (dir / "dump").string()}, {"LABKIT_IOBOX", (dir / "bench.txt").string()},
                         {"LABKIT_LPT1", ""}, {"LABKIT_GRAPHICS", ""}};
  request.workDir = dir;
  runProgram(request);
  auto snap = [&](int k) { return dir / "dump" / ("scope" + std::to_string(k) + ".png"); };
  for (int a = 0; a < snaps; ++a)
    for (int b = a + 1; b < snaps; ++b)
      if (samePicture(snap(a), snap(b))) return snap(a);
  return {};
}

// The trace window's points at the given row that are red.
int redInWindowRow(const pc::PngPicture& screen, int row) {
  int red = 0;
  const auto line = screen.pixels.begin() + static_cast<std::ptrdiff_t>(100 + row) * screen.width;
  for (int x = 75; x < 575; ++x) red += line[x] == pc::Rgb{0xAA, 0, 0};
  return red;
}

TEST(XtermScope, TheMovingTraceFollowsAndSettlesAsInTheHeadlessPicture) {
  const TerminalKind xtermKind{"xterm", 80, 25};
  if (std::string missing = missingFor(xtermKind); !missing.empty()) GTEST_SKIP() << missing;
  const std::filesystem::path dir = freshDir("xterm-sixels-scope");
  writeFile(dir / "bench.txt", dipTrain);
  const std::filesystem::path settled = headlessSettledScope(dir);
  ASSERT_FALSE(settled.empty()) << "the headless trace never stood still";
  const pc::PngPicture headless = pc::readPng(settled.string());
  ASSERT_TRUE(headless.error.empty()) << headless.error;
  EXPECT_GT(redInWindowRow(headless, highRow), 300) << "the trace lies on 1.9 V most of the sweep";
  EXPECT_GT(redInWindowRow(headless, lowRow), 40) << "and dips to 0.5 V";

  DrivenTerminal xterm(dir / "xterm", LABKIT_IOKASSE, xtermKind, xtermEnvironment((dir / "bench.txt").string()));
  ASSERT_TRUE(xterm.started()) << xterm.end().errorOutput;
  ASSERT_TRUE(xterm.waitForFirstScreen()) << "the program never drew";
  xterm.pressAndWaitForChange("1");
  xterm.press("5");
  // The trace window as xterm shows it, with room for where the text area lies.
  auto traceWindow = [](const pc::PngPicture& shown) {
    std::vector<pc::Rgb> part;
    for (int y = 130; y < 420; ++y) {
      const auto line = shown.pixels.begin() + static_cast<std::ptrdiff_t>(y) * shown.width;
      part.insert(part.end(), line + 90, line + 730);
    }
    return part;
  };
  std::set<std::vector<std::uint8_t>> tracesSeen;
  // Pictures of the oscilloscope, whose window is mostly white, counted once each.
  auto moved = [&](const pc::PngPicture& shown) {
    const std::vector<pc::Rgb> part = traceWindow(shown);
    const auto white = std::count(part.begin(), part.end(), pc::Rgb{0xFF, 0xFF, 0xFF});
    if (white < static_cast<std::ptrdiff_t>(part.size() / 2)) return false;
    std::vector<std::uint8_t> bytes;
    for (pc::Rgb p : part) bytes.insert(bytes.end(), {p.r, p.g, p.b});
    tracesSeen.insert(std::move(bytes));
    return tracesSeen.size() > 5;
  };
  EXPECT_TRUE(xterm.waitForScreen(moved)) << "the trace window showed " << tracesSeen.size() << " pictures";
  xterm.press("Next");
  // Sixels give colours in percent.
  xterm.expectPicture(headless, 3);
  const RunResult result = xterm.end();
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
}

}  // namespace
}  // namespace e2e
