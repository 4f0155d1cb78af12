// Graphics screens in a real terminal emulator that shows sixels: Debian's xterm as a VT340 under Xvfb.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <thread>
#include <vector>

#include "tests/e2e/picture_compare.h"
#include "tests/e2e/x_display.h"

namespace e2e {
namespace {

struct XtermScreen {
  const char* name;
  const char* program;
  std::vector<std::string> keys;  // xdotool's names
  const char* headlessPicture;    // in expected/
};

const XtermScreen xtermScreens[] = {
    {"iokasseMenu", LABKIT_IOKASSE, {"space"}, "iokasse/menu.png"},
    {"loopsimRun", LABKIT_LOOPSIM, {"Return", "0", "i", "n"}, "loopsim/tour-first-order.png"},
    {"measimGraph", LABKIT_MEASIM, {"Return", "Return", "Return", "Return", "Return", "Return", "Return", "Return"},
     "measim/defaults.png"},
};

// How long a picture may take to show on a busy machine.
constexpr int busyMachineMs = 20000;

// The bench box with its inputs from the file (the default bench without one), and xterm as itself.
std::vector<std::pair<std::string, std::string>> xtermEnvironment(const std::string& bench = "") {
  return {{"LABKIT_IOBOX", bench}, {"LABKIT_LPT1", ""}, {"LABKIT_TERMINAL_GRAPHICS", ""}, {"TERM", "xterm"}, {"TMUX", ""}};
}

// The picture covers 80x24 cells of 10x20 pixels from the top left of the text area, the screen
// at 4:3 over it; sixel colours are given in percent. Where the window's border puts the text area
// is the X server's business: the best of a few places counts.
int pixelsOff(const pc::PngPicture& shown, const pc::PngPicture& headless) {
  int wrong = 800 * 480;
  for (int top = 0; top <= 3; ++top) {
    for (int left = 0; left <= 3; ++left) wrong = std::min(wrong, differingPixels(shown, left, top, 800, 480, headless, 3));
  }
  return wrong;
}

// The program in the xterm of xterm_run.sh, with the keys and the screen at the test's hand.
class DrivenXterm {
 public:
  DrivenXterm(const std::filesystem::path& dir, const std::string& program,
              const std::vector<std::pair<std::string, std::string>>& environment)
      : dir_(dir) {
    start(program, environment);
  }
  ~DrivenXterm() { (void)end(); }
  DrivenXterm(const DrivenXterm&) = delete;
  DrivenXterm& operator=(const DrivenXterm&) = delete;

  bool started() const { return !display_.empty(); }
  void press(const std::string& key) const {
    const std::string command = "DISPLAY='" + display_ + "' XAUTHORITY='" + authority_ + "' xdotool key " + key;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
  pc::PngPicture screen() const { return readXwd((dir_ / "fb" / "Xvfb_screen0").string()); }
  // Looks at the screen every 50 ms until it passes, for at most the time a busy machine may take.
  bool waitForScreen(const std::function<bool(const pc::PngPicture&)>& passes) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyMachineMs);
    do {
      const pc::PngPicture shown = screen();
      if (shown.error.empty() && passes(shown)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }
  // The program has drawn: something shows beyond the cell where the cursor stands at first.
  bool waitForFirstScreen() const {
    return waitForScreen([](const pc::PngPicture& shown) {
      for (int y = 0; y < 480; ++y)
        for (int x = y < 20 ? 10 : 0; x < 800; ++x)
          if (!(shown.pixels[static_cast<std::size_t>(y) * shown.width + x] == pc::Rgb{})) return true;
      return false;
    });
  }
  // A key, once the program has shown what the last one did.
  void pressAndWaitForChange(const std::string& key) const {
    const pc::PngPicture before = screen();
    press(key);
    EXPECT_TRUE(waitForScreen([&](const pc::PngPicture& shown) { return shown.pixels != before.pixels; }))
        << "nothing changed on " << key;
  }
  // Waits for the headless picture on the screen; keeps what was shown last as shown.png when it
  // does not come.
  void expectPicture(const pc::PngPicture& headless) const {
    int wrong = -1;
    const bool same = waitForScreen([&](const pc::PngPicture& shown) { return (wrong = pixelsOff(shown, headless)) == 0; });
    EXPECT_TRUE(same) << wrong << " pixels differ";
    if (same) return;
    const pc::PngPicture shown = screen();
    (void)pc::writePng((dir_ / "shown.png").string(), shown.pixels, shown.width, shown.height);
  }
  RunResult end() {
    if (!run_.valid()) return result_;
    writeFile(dir_ / "done", "");
    result_ = run_.get();
    return result_;
  }

 private:
  // Until the window came (then the display is known) or the run ended without it.
  void start(const std::string& program, const std::vector<std::pair<std::string, std::string>>& environment) {
    run_ = std::async(std::launch::async,
                      [=, this] { return runOnDisplay(dir_, "1024x768", "xterm_run.sh", program, {}, environment); });
    while (!std::filesystem::exists(dir_ / "x.env")) {
      if (run_.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready) return;
    }
    std::ifstream file(dir_ / "x.env");
    std::getline(file, display_);
    std::getline(file, authority_);
  }

  std::filesystem::path dir_;
  std::future<RunResult> run_;
  RunResult result_;
  std::string display_;
  std::string authority_;
};

void PrintTo(const XtermScreen& screen, std::ostream* out) { *out << screen.name; }

class XtermSixels : public ::testing::TestWithParam<XtermScreen> {};

TEST_P(XtermSixels, ScreenLooksAsTheHeadlessPicture) {
  if (std::string missing = missingCommands({"xterm", "xvfb-run", "xdotool"}); !missing.empty()) GTEST_SKIP() << missing;
  const XtermScreen& screen = GetParam();
  const pc::PngPicture headless = pc::readPng(std::string(LABKIT_E2E_DIR) + "/expected/" + screen.headlessPicture);
  ASSERT_TRUE(headless.error.empty()) << headless.error;
  DrivenXterm xterm(freshDir(std::string("xterm-sixels-") + screen.name), screen.program, xtermEnvironment());
  ASSERT_TRUE(xterm.started()) << xterm.end().errorOutput;
  ASSERT_TRUE(xterm.waitForFirstScreen()) << "the program never drew";
  for (const std::string& key : screen.keys) xterm.pressAndWaitForChange(key);
  xterm.expectPicture(headless);
  const RunResult result = xterm.end();
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
}

INSTANTIATE_TEST_SUITE_P(Screens, XtermSixels, ::testing::ValuesIn(xtermScreens),
                         [](const auto& info) { return std::string(info.param.name); });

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
  if (std::string missing = missingCommands({"xterm", "xvfb-run", "xdotool"}); !missing.empty()) GTEST_SKIP() << missing;
  const std::filesystem::path dir = freshDir("xterm-sixels-scope");
  writeFile(dir / "bench.txt", dipTrain);
  const std::filesystem::path settled = headlessSettledScope(dir);
  ASSERT_FALSE(settled.empty()) << "the headless trace never stood still";
  const pc::PngPicture headless = pc::readPng(settled.string());
  ASSERT_TRUE(headless.error.empty()) << headless.error;
  EXPECT_GT(redInWindowRow(headless, highRow), 300) << "the trace lies on 1.9 V most of the sweep";
  EXPECT_GT(redInWindowRow(headless, lowRow), 40) << "and dips to 0.5 V";

  DrivenXterm xterm(dir / "xterm", LABKIT_IOKASSE, xtermEnvironment((dir / "bench.txt").string()));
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
  xterm.expectPicture(headless);
  const RunResult result = xterm.end();
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
}

}  // namespace
}  // namespace e2e
