// Bytes the terminal presenter writes for a small and for a whole-screen change, at both colour
// depths (counter "bytes"; aims: under 40 for one cell, under 25 KB for the whole screen), and for
// frames of graphics screens in pixels, on a terminal of 80x25 cells of 10x20 pixels: a step of the
// oscilloscope's sweep, a whole new trace, and loopsim's redraw after a new Kp (aim: a scope redraw
// under 20 KB in sixels).
#include <benchmark/benchmark.h>

#include <algorithm>

#include <cmath>
#include <vector>

#include "loopsim/colour_table.h"
#include "loopsim/loop_system.h"
#include "loopsim/process.h"
#include "loopsim/run_keys.h"
#include "loopsim/run_screen.h"
#include "pc/cp865.h"
#include "pc/graphics.h"
#include "pc/terminal/pixel_screen.h"
#include "pc/terminal/ansi_screen.h"

namespace {

void put(pc::Screen& s, int column, int row, const std::string& utf8, std::uint8_t attr) {
  for (char ch : pc::toCp865(utf8)) {
    if (column < pc::textColumns) s.cells[static_cast<std::size_t>(row) * pc::textColumns + column++] = pc::Cell{static_cast<std::uint8_t>(ch), attr};
  }
}

// A menu screen as the programs draw them: a title bar, a double frame, coloured lines of text.
pc::Screen menuScreen(int variant) {
  pc::Screen s;
  const auto background = static_cast<std::uint8_t>(variant % 2 == 0 ? 0x17 : 0x70);
  std::fill(s.cells.begin(), s.cells.end(), pc::Cell{' ', background});
  put(s, 0, 0, std::string(80, ' '), 0x4F);
  put(s, 30, 0, variant % 2 == 0 ? "I/O-kasse hovedmenu" : "Måleapparat, opsætning", 0x4E);
  put(s, 2, 2, "╔" + [] { std::string line; for (int i = 0; i < 74; ++i) line += "═"; return line; }() + "╗", 0x1F);
  for (int row = 3; row < 22; ++row) {
    put(s, 2, row, "║", 0x1F);
    put(s, 77, row, "║", 0x1F);
    const std::string item = std::to_string(row - 2 + variant) + " ......... Målt værdi nr. " + std::to_string(row * 7 + variant) + " (ø Ø æ Æ å Å)";
    put(s, 5, row, item, static_cast<std::uint8_t>(variant % 2 == 0 ? 0x1E : 0x71));
  }
  put(s, 0, 24, "Vælg med en tast; Esc afslutter", 0x30);
  s.cursorVisible = false;
  return s;
}

void oneCellChange(benchmark::State& state) {
  const auto depth = static_cast<pc::ColourDepth>(state.range(0));
  const pc::Screen before = menuScreen(0);
  pc::Screen after = before;
  after.cells[12 * pc::textColumns + 40] = pc::Cell{'X', static_cast<std::uint8_t>(state.range(1))};
  std::size_t bytes = 0;
  for (auto _ : state) {
    pc::Pen pen;
    pc::encodeAnsiFull(before, depth, pen);
    bytes = pc::encodeAnsi(before, after, depth, pen).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void fullScreenChange(benchmark::State& state) {
  const auto depth = static_cast<pc::ColourDepth>(state.range(0));
  const pc::Screen before = menuScreen(0);
  const pc::Screen after = menuScreen(1);
  std::size_t bytes = 0;
  for (auto _ : state) {
    pc::Pen pen = 0x30;
    bytes = pc::encodeAnsi(before, after, depth, pen).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

constexpr int cellWidth = 10;
constexpr int cellHeight = 20;

pc::PixelFrame frameOfScreen() {
  return pc::pixelFrameOf(pc::video(), 80, 24, cellWidth, cellHeight);
}

// The oscilloscope's window (500x200 at 75,100 on white) with a sine trace of 500 points; points
// from..to are drawn, each a line from the one before, in colour.
void drawTrace(double phase, int from, int to, int colour) {
  pc::setColor(colour);
  auto y = [&](int i) { return 200 + static_cast<int>(std::lround(80 * std::sin(phase + i * 0.05))); };
  for (int i = std::max(from, 1); i < to; ++i) pc::line(74 + i, y(i - 1), 75 + i, y(i));
}

void scopeScreen() {
  pc::initGraphics(pc::VideoMode::Ega640x350);
  pc::setFillStyle(pc::FillPattern::Solid, 15);
  pc::bar(75, 100, 574, 299);
  pc::setColor(14);
  pc::outTextXY(250, 310, "SampRate: 20000 Hz, Time/Div: 5.0 mS");
  drawTrace(0, 0, 500, 4);
}

// Bytes from the frame that first leaves to the one that then makes of it.
template <typename First, typename Then>
void measureFrame(benchmark::State& state, First first, Then then) {
  const auto protocol = static_cast<pc::PixelProtocol>(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    first();
    const pc::PixelFrame before = frameOfScreen();
    then();
    const pc::PixelFrame after = frameOfScreen();
    state.ResumeTiming();
    bytes = pc::encodePixelChanges(protocol, &before, after).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  pc::closeGraphics();
}

// The new trace replaces the old one: 25 points of it, as one step of the sweep, or all of it.
void scopeFrame(benchmark::State& state, int points) {
  measureFrame(state, scopeScreen, [points] {
    drawTrace(0, 0, points + 1, 15);
    drawTrace(1.0, 0, points, 4);
  });
}

void scopeSweepStep(benchmark::State& state) { scopeFrame(state, 25); }
void scopeTraceRedraw(benchmark::State& state) { scopeFrame(state, 500); }

void loopsimRedraw(benchmark::State& state) {
  loopsim::LoopSystem s;
  s.processType = '0';
  loopsim::setProcessDefaults(s);
  loopsim::setColourTable(s.colours, true);
  const loopsim::GraphSelection selection = loopsim::initialSelection(s.processType, s.controllerType);
  auto redrawWithKp = [&](double kp) {
    s.Kp = kp;
    loopsim::redrawAll(s, selection);
  };
  pc::initGraphics(pc::VideoMode::Vga640x480);
  measureFrame(state, [&] { redrawWithKp(0.5); }, [&] { redrawWithKp(0.51); });
}

// The last cell of the first frame is drawn in 0x17: the change keeps both colours, changes the
// foreground, or changes both.
BENCHMARK(oneCellChange)->ArgNames({"truecolour", "attr"})->ArgsProduct({{0, 1}, {0x17, 0x1E, 0x4E}});
BENCHMARK(fullScreenChange)->ArgName("truecolour")->Arg(0)->Arg(1);
// Protocols: 0 kitty, 1 sixel, 2 iterm.
BENCHMARK(scopeSweepStep)->ArgName("protocol")->DenseRange(0, 2)->Iterations(3);
BENCHMARK(scopeTraceRedraw)->ArgName("protocol")->DenseRange(0, 2)->Iterations(3);
BENCHMARK(loopsimRedraw)->ArgName("protocol")->DenseRange(0, 2)->Iterations(3);

}  // namespace
