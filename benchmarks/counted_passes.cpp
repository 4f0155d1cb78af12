// Counted busy-wait passes as the port tools run them, through the port layer on a bench link
// cable with nobody at the other end (the default busy-wait unit of 10 µs):
// - cableTestStep: one step of pinwise's cable test, 20 000 passes that each read the inputs
//   (counter step_ms; aim: 200, the reads' own cost not added; cpu_percent of one core; aim: under 2);
// - nibbleHold: the sender's hold of one nibble, 20 passes (counter hold_us; aim: 200).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "bench/parallel_link_cable.h"
#include "pc/clock.h"
#include "ports/port_space.h"
#include "ports/port_addresses.h"
#include "porttools/pinwise_modes.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint16_t lpt1 = ports::parallelBase(1);

double threadCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool attachCable(benchmark::State& state) {
  auto opened = bench::openLinkCableEnd("bench-counted-passes-" + std::to_string(getpid()));
  if (!opened) {
    state.SkipWithError(opened.error.c_str());
    return false;
  }
  ports::attachParallelLine(1, std::move(opened.line));
  return true;
}

void cableTestStep(benchmark::State& state) {
  if (!attachCable(state)) return;
  double wall = 0, cpu = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    double cpuStart = threadCpuSeconds();
    for (int i = 0; i < 20000; ++i) {
      benchmark::DoNotOptimize(porttools::readInputValue(lpt1));
      pc::busyWait(1);
    }
    cpu += threadCpuSeconds() - cpuStart;
    wall += std::chrono::duration<double>(Clock::now() - start).count();
  }
  ports::shutdownPorts();
  state.counters["step_ms"] = 1000.0 * wall / static_cast<double>(state.iterations());
  state.counters["cpu_percent"] = 100.0 * cpu / wall;
}

void nibbleHold(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    pc::busyWait(20);
    total += std::chrono::duration<double>(Clock::now() - start).count();
    // A break longer than passes carry over, so that each hold starts afresh.
    state.PauseTiming();
    std::this_thread::sleep_for(pc::passCarryLimit * 2);
    state.ResumeTiming();
  }
  state.counters["hold_us"] = 1e6 * total / static_cast<double>(state.iterations());
}

BENCHMARK(cableTestStep)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(nibbleHold)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
