// Graphics screens in symbols, as tmux shows them: every text of the headless screen is on the
// pane, in its own row, in the order of the screen, and a one-pixel trace stays one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <tuple>
#include <thread>

#include "tests/e2e/headless_texts.h"
#include "tests/e2e/x_display.h"

namespace e2e {
namespace {

// How long a screen may take to show in full on a busy machine.
constexpr int busyMachineMs = 15000;

struct Size {
  int columns;
  int rows;
};
const Size allSizes[] = {{80, 25}, {120, 40}, {160, 50}};

struct SymbolScreen {
  const char* name;
  const char* program;
  const char* script;             // the headless run, ending with "snap screen"
  std::vector<std::string> keys;  // tmux's names
  int fewestRows = 25;            // the texts of some screens need more rows than 25
};

const SymbolScreen symbolScreens[] = {
    {"iokasseMenu", LABKIT_IOKASSE, "idle\ntype  \nidle\nsnap screen\n", {"Space"}},
    {"loopsimParameters", LABKIT_LOOPSIM,
     "idle\ntype \\r\nidle\ntype 0\nidle\ntype i\nidle\ntype n\nidle\ntype ?\nidle\nsnap screen\n", {"Enter", "0", "i", "n", "?"}},
    {"loopsimLegend", LABKIT_LOOPSIM,
     "idle\ntype \\r\nidle\ntype 0\nidle\ntype i\nidle\ntype n\nidle\nkey F2\nidle\nsnap screen\n", {"Enter", "0", "i", "n", "F2"}},
    {"loopsimHelp", LABKIT_LOOPSIM,
     "idle\ntype \\r\nidle\ntype 0\nidle\ntype i\nidle\ntype n\nidle\nkey F1\nidle\nsnap screen\n", {"Enter", "0", "i", "n", "F1"}, 40},
    {"measimGraph", LABKIT_MEASIM, "idle\ntype \\r\\r\\r\\r\\r\\r\\r\nidle\ntype \\r\nidle\nsnap screen\n",
     {"Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter"}},
};

const std::vector<std::pair<std::string, std::string>> benchBox = {{"LABKIT_IOBOX", ""}, {"LABKIT_LPT1", ""}};

// A program in a tmux session of its own, on a server of its own.
class TmuxRun {
 public:
  TmuxRun(const std::filesystem::path& dir, const std::string& program, Size size) : socket_((dir / "tmux").string()) {
    std::string command = "env LABKIT_SCREEN=terminal LABKIT_TERMINAL_GRAPHICS= COLORTERM=truecolor";
    for (const auto& [name, value] : benchBox) command += " " + name + "='" + value + "'";
    ok_ = tmux("new-session -d -x " + std::to_string(size.columns) + " -y " + std::to_string(size.rows) + " \"" +
               command + " " + program + "\"") == 0;
  }
  ~TmuxRun() { tmux("kill-server"); }
  bool started() const { return ok_; }
  void press(const std::string& key) const { EXPECT_EQ(tmux("send-keys " + key), 0) << key; }
  // The pane's rows, with their colours as escape sequences when asked.
  std::vector<std::string> pane(bool colours = false) const {
    const std::string file = socket_ + ".pane";
    std::vector<std::string> rows;
    if (tmux(std::string("capture-pane -p") + (colours ? " -e" : "") + " > '" + file + "'") != 0) return rows;
    std::istringstream lines(readFile(file));
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    return rows;
  }

 private:
  int tmux(const std::string& command) const { return std::system(("tmux -S '" + socket_ + "' " + command).c_str()); }
  std::string socket_;
  bool ok_ = false;
};

// Where each text stands on the pane, looked for in the screen's order: texts of one line of the
// screen on one row, left to right, and every later line on a later row. Empty when all are there.
std::string misplaced(const std::vector<ScreenText>& texts, const std::vector<std::string>& pane) {
  int row = -1;
  std::size_t column = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const bool sameLine = i > 0 && texts[i].y == texts[i - 1].y;
    std::size_t found = std::string::npos;
    int at = sameLine ? row : row + 1;
    for (; at < static_cast<int>(pane.size()) && found == std::string::npos; ++at) {
      found = pane[static_cast<std::size_t>(at)].find(texts[i].text, sameLine && at == row ? column : 0);
      if (sameLine && found == std::string::npos) break;
    }
    if (found == std::string::npos)
      return "\"" + texts[i].text + "\" is not " + (sameLine ? "beside the text before it" : "below the line before it");
    row = at - 1;
    column = found + texts[i].text.size();
  }
  return {};
}

std::string paneText(const std::vector<std::string>& pane) {
  std::string all;
  for (const std::string& row : pane) all += row + "\n";
  return all;
}

class TmuxSymbols : public ::testing::TestWithParam<std::tuple<Size, SymbolScreen>> {};

TEST_P(TmuxSymbols, EveryTextInItsOwnRowAndOrder) {
  if (std::string missing = missingCommands({"tmux"}); !missing.empty()) GTEST_SKIP() << missing;
  const auto& [size, screen] = GetParam();
  if (size.rows < screen.fewestRows) GTEST_SKIP() << "the screen's texts need " << screen.fewestRows << " rows";
  const std::string name = std::string("tmux-") + screen.name + "-" + std::to_string(size.columns);
  std::vector<ScreenText> texts = shownTexts(headlessDump(screen.program, screen.script, benchBox, name));
  ASSERT_FALSE(texts.empty());
  std::stable_sort(texts.begin(), texts.end(), [](const ScreenText& a, const ScreenText& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
  TmuxRun run(freshDir(name + "-pane"), screen.program, size);
  ASSERT_TRUE(run.started());
  for (const std::string& key : screen.keys) {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    run.press(key);
  }
  std::string why = "nothing shown";
  std::vector<std::string> pane;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyMachineMs);
  while (!why.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pane = run.pane();
    why = misplaced(texts, pane);
  }
  EXPECT_EQ(why, "") << paneText(pane);
}

// What symbols draw pictures with: the half blocks and the shade.
const char* const blockCharacters[] = {"\u2580", "\u2584", "\u258C", "\u2590", "\u2592"};

// loopsim's run screen and back to its menu in a terminal larger than the text screen.
TEST(TmuxSymbolsBack, TheTextScreenAfterAGraphicsScreenLeavesNothingOfIt) {
  if (std::string missing = missingCommands({"tmux"}); !missing.empty()) GTEST_SKIP() << missing;
  TmuxRun run(freshDir("tmux-back-to-text"), LABKIT_LOOPSIM, {160, 50});
  ASSERT_TRUE(run.started());
  for (const char* key : {"Enter", "0", "i", "n", "Escape"}) {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    run.press(key);
  }
  std::vector<std::string> pane;
  auto menuAlone = [&] {
    pane = run.pane();
    const std::string all = paneText(pane);
    const bool blocks = std::any_of(std::begin(blockCharacters), std::end(blockCharacters),
                                    [&](const char* block) { return all.find(block) != std::string::npos; });
    return all.find("Indtast procestype") != std::string::npos && !blocks && all.find("Skala") == std::string::npos;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyMachineMs);
  while (!menuAlone() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(menuAlone()) << paneText(pane);
}

// dmmintro's text about the maker, written line by line and scrolled up, reads as text.
TEST(TmuxSymbolsScroll, DmmintrosScrollingTextReadsAsText) {
  if (std::string missing = missingCommands({"tmux"}); !missing.empty()) GTEST_SKIP() << missing;
  TmuxRun run(freshDir("tmux-dmmintro-scroll"), LABKIT_DMMINTRO, {80, 25});
  ASSERT_TRUE(run.started());
  // Lines near the end, which the screen has scrolled up by the time the next one is written.
  const std::vector<std::string> lines = {"Ask your dealer for the full catalogue", "of meters, probes, adapters and cables."};
  std::vector<std::string> pane;
  auto readable = [&] {
    pane = run.pane();
    const auto first = std::find_if(pane.begin(), pane.end(), [&](const std::string& row) { return row.find(lines[0]) != std::string::npos; });
    return std::find_if(first, pane.end(), [&](const std::string& row) { return row.find(lines[1]) != std::string::npos; }) != pane.end();
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyMachineMs + 15000);
  while (!readable() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(readable()) << paneText(pane);
}

// The columns of a captured row (with its colour sequences) whose characters are in the colour.
std::vector<int> columnsInColour(const std::string& row, const std::string& colour) {
  std::vector<int> columns;
  bool inColour = false;
  int column = 0;
  for (std::size_t at = 0; at < row.size();) {
    if (row[at] == '\x1b') {
      const std::size_t end = row.find('m', at);
      if (end == std::string::npos) break;
      const std::string sequence = row.substr(at + 2, end - at - 2);
      if (sequence.find("38;") != std::string::npos || sequence == "0" || sequence == "39" || sequence.empty())
        inColour = sequence.find("38;2;" + colour) != std::string::npos;
      at = end + 1;
      continue;
    }
    if ((static_cast<unsigned char>(row[at]) & 0xC0) != 0x80) {
      if (inColour) columns.push_back(column);
      ++column;
    }
    ++at;
  }
  return columns;
}

// The oscilloscope at 80x25, its trace over a grid of the same red: the trace shows in bright red
// (255, 85, 85) in every column of the window, each column's piece touching the next one's.
TEST(TmuxSymbolsScope, TheTraceIsOneLineOverTheGrid) {
  if (std::string missing = missingCommands({"tmux"}); !missing.empty()) GTEST_SKIP() << missing;
  TmuxRun run(freshDir("tmux-scope"), LABKIT_IOKASSE, {80, 25});
  ASSERT_TRUE(run.started());
  for (const char* key : {"Space", "5"}) {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    run.press(key);
  }
  // Where the trace breaks off; empty when it runs through.
  auto traceBreak = [&]() -> std::string {
    const std::vector<std::string> pane = run.pane(true);
    std::vector<std::pair<int, int>> rowsOf(80, {99, -1});  // each column's first and last row of the trace
    for (int row = 0; row < static_cast<int>(pane.size()); ++row) {
      for (int column : columnsInColour(pane[static_cast<std::size_t>(row)], "255;85;85")) {
        if (column >= 80) continue;
        auto& [first, last] = rowsOf[static_cast<std::size_t>(column)];
        first = std::min(first, row);
        last = std::max(last, row);
      }
    }
    // The window's columns, but its two edges.
    for (int column = 11; column < 70; ++column) {
      const auto [first, last] = rowsOf[static_cast<std::size_t>(column)];
      if (last < 0) return "no trace in column " + std::to_string(column);
      const auto [before, beforeLast] = rowsOf[static_cast<std::size_t>(column - 1)];
      if (column > 11 && (first > beforeLast + 1 || last < before - 1)) return "a gap before column " + std::to_string(column);
    }
    return {};
  };
  std::string why = traceBreak();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyMachineMs);
  while (!why.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    why = traceBreak();
  }
  EXPECT_EQ(why, "") << paneText(run.pane());
}

void PrintTo(const Size& size, std::ostream* out) { *out << size.columns << 'x' << size.rows; }
void PrintTo(const SymbolScreen& screen, std::ostream* out) { *out << screen.name; }

std::string caseName(const ::testing::TestParamInfo<std::tuple<Size, SymbolScreen>>& info) {
  const Size& size = std::get<0>(info.param);
  return std::string(std::get<1>(info.param).name) + "_" + std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

INSTANTIATE_TEST_SUITE_P(Screens, TmuxSymbols, ::testing::Combine(::testing::ValuesIn(allSizes), ::testing::ValuesIn(symbolScreens)),
                         caseName);

}  // namespace
}  // namespace e2e
