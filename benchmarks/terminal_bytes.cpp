// Bytes the terminal presenter writes for a small and for a whole-screen change, at both colour
// depths (counter "bytes"; aims: under 40 for one cell, under 25 KB for the whole screen).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "pc/cp865.h"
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

// The last cell of the first frame is drawn in 0x17: the change keeps both colours, changes the
// foreground, or changes both.
BENCHMARK(oneCellChange)->ArgNames({"truecolour", "attr"})->ArgsProduct({{0, 1}, {0x17, 0x1E, 0x4E}});
BENCHMARK(fullScreenChange)->ArgName("truecolour")->Arg(0)->Arg(1);

}  // namespace
