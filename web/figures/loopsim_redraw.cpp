// loopsim's full redraw of its run screen in the browser, timed as the native benchmark
// (benchmarks/loopsim_redraw.cpp) times it, on the same two systems: the median of 15 repetitions,
// each the mean of enough redraws to last a tenth of a second. Prints a line for each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "loopsim/colour_table.h"
#include "loopsim/loop_system.h"
#include "loopsim/process.h"
#include "loopsim/run_keys.h"
#include "loopsim/run_screen.h"
#include "pc/graphics.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int repetitions = 15;
constexpr auto repetitionTime = std::chrono::milliseconds(100);

std::unique_ptr<loopsim::LoopSystem> firstOrderSystem() {
  auto s = std::make_unique<loopsim::LoopSystem>();
  s->processType = '0';
  loopsim::setProcessDefaults(*s);
  loopsim::setColourTable(s->colours, true);
  return s;
}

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
  auto farOut = firstOrderSystem();
  farOut->Kp = 0.5;
  farOut->Ki = 0.1;
  farOut->samples = 640;
  farOut->firstSample = 10000;
  auto defaults = firstOrderSystem();
  std::printf("RedrawLongWindowFarOut %.4f ms\n", medianRedrawMs(*farOut));
  std::printf("RedrawDefaultFirstOrder %.4f ms\n", medianRedrawMs(*defaults));
  pc::closeGraphics();
  return 0;
}
