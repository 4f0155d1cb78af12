// loopsim's full redraw of its run screen in the browser, timed as the native benchmark
// (benchmarks/loopsim_redraw.cpp) times it, on the same two systems: the median of 15 repetitions,
// each the mean of enough redraws to last a tenth of a second. Prints a line for each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "benchmarks/redraw_systems.h"
#include "loopsim/run_keys.h"
#include "loopsim/run_screen.h"
#include "pc/graphics.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int repetitions = 15;
constexpr auto repetitionTime = std::chrono::milliseconds(100);

double medianRedrawMs(loopsim::LoopSystem& s) {
  loopsim::GraphSelection selection = loopsim::initialSelection(s.processType, s.controllerType);
  std::vector<double> means;
  for (int r = 0; r < repetitions; ++r) {
    int redraws = 0;
    Clock::time_point start = Clock::now(), now = start;
    while (now - start < repetitionTime) {
      loopsim::redrawAll(s, selection);
      ++redraws;
      now = Clock::now();
    }
    means.push_back(std::chrono::duration<double, std::milli>(now - start).count() / redraws);
  }
  std::nth_element(means.begin(), means.begin() + repetitions / 2, means.end());
  return means[repetitions / 2];
}

}  // namespace

int main() {
  if (pc::initGraphics(pc::VideoMode::Vga640x480) != pc::GraphResult::Ok) {
    std::puts("no graphics");
    return 1;
  }
  std::printf("RedrawLongWindowFarOut %.4f ms\n", medianRedrawMs(*redraw_systems::longWindowFarOut()));
  std::printf("RedrawDefaultFirstOrder %.4f ms\n", medianRedrawMs(*redraw_systems::firstOrderSystem()));
  pc::closeGraphics();
  return 0;
}
