// Counted busy-wait passes as the port tools run them, through the port layer on a bench link
// cable, with nobody at the other end but in the last (the default busy-wait unit of 10 µs):
// - cableTestStep: one step of pinwise's cable test, 20 000 passes that each read the inputs
//   (counter step_ms; aim: 200, the reads' own cost not added; cpu_percent of one core; aim: under 2);
// - nibbleHold: the sender's hold of one nibble, 20 passes (counter hold_us; aim: 200);
// - cableTestWithAPartner: pinwise's cable test as a user runs it, key polls and screen and all, on
//   a cable whose other end walks a bit of its own as the second pinwise does and times the steps
//   by the data lines it sees change (counters step_ms, the mean, and step_max_ms over 25 steps;
//   aim: 200 within 2 %, within 10 % with every core busy).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/parallel_link_cable.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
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

// The second pinwise: walks its bit every 200 ms and notes when this side's bit moves on.
struct Partner {
  std::unique_ptr<ports::ParallelLine> line;
  std::vector<double> stepsMs;

  void run(int steps) {
    std::uint8_t seen = line->readStatus();
    std::optional<Clock::time_point> lastChange;
    Clock::time_point walkAt = Clock::now();
    std::uint16_t bit = 1;
    while (static_cast<int>(stepsMs.size()) < steps) {
      Clock::time_point now = Clock::now();
      if (now >= walkAt) {
        bit = bit == 16 ? 1 : bit * 2;
        line->writeData(static_cast<std::uint8_t>(bit));
        walkAt += std::chrono::milliseconds(200);
      }
      std::uint8_t status = line->readStatus();
      if (status != seen) {
        if (lastChange) stepsMs.push_back(std::chrono::duration<double, std::milli>(now - *lastChange).count());
        lastChange = now;
        seen = status;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    pc::pushKey(pc::charKey(' '));
  }
};

void cableTestWithAPartner(benchmark::State& state) {
  std::string name = "bench-cable-test-" + std::to_string(getpid());
  auto mine = bench::openLinkCableEnd(name);
  auto theirs = bench::openLinkCableEnd(name);
  if (!mine || !theirs) {
    state.SkipWithError((mine ? theirs.error : mine.error).c_str());
    return;
  }
  ports::attachParallelLine(1, std::move(mine.line));
  Partner partner{std::move(theirs.line), {}};
  for (auto _ : state) {
    std::thread other([&partner] { partner.run(25); });
    porttools::runCableTest(lpt1);
    other.join();
  }
  ports::shutdownPorts();
  double total = 0, longest = 0;
  for (double ms : partner.stepsMs) {
    total += ms;
    longest = std::max(longest, ms);
  }
  state.counters["step_ms"] = total / static_cast<double>(partner.stepsMs.size());
  state.counters["step_max_ms"] = longest;
}

BENCHMARK(cableTestStep)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(nibbleHold)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(cableTestWithAPartner)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
