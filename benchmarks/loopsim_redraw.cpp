// A full redraw of the run screen: set-up, fast-forward to the window, the window's samples, the
// axes and the curves into the graphics memory. The median of the repetitions is the figure.
#include <benchmark/benchmark.h>

#include "benchmarks/redraw_systems.h"
#include "loopsim/run_keys.h"
#include "loopsim/run_screen.h"
#include "pc/graphics.h"

namespace {

void redraw(benchmark::State& state, loopsim::LoopSystem& s) {
  if (pc::initGraphics(pc::VideoMode::Vga640x480) != pc::GraphResult::Ok) {
    state.SkipWithError("no graphics");
    return;
  }
  loopsim::GraphSelection selection = loopsim::initialSelection(s.processType, s.controllerType);
  for (auto _ : state) {
    loopsim::redrawAll(s, selection);
    benchmark::DoNotOptimize(pc::video().pixels.data());
  }
  pc::closeGraphics();
}

void BM_RedrawLongWindowFarOut(benchmark::State& state) {
  auto s = redraw_systems::longWindowFarOut();
  redraw(state, *s);
}

void BM_RedrawDefaultFirstOrder(benchmark::State& state) {
  auto s = redraw_systems::firstOrderSystem();
  redraw(state, *s);
}

BENCHMARK(BM_RedrawLongWindowFarOut)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_RedrawDefaultFirstOrder)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
