// CPU time of a program that waits in readKey() on a terminal for about two seconds
// (counter "cpu_percent" of one core; aim: under 1).
#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/terminal/terminal_presenter.h"

namespace {

// Sums user and system time of the whole process, so the typist thread counts too; 1 s and 250000
// us give 1.25.
double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void idleReadKey(benchmark::State& state) {
  winsize size{25, 80, 0, 0};
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  std::string whyNot;
  pc::setPresenter(pc::makeTerminalPresenterOn(slave, whyNot));
  if (!pc::currentPresenter()) {
    state.SkipWithError(whyNot.c_str());
    return;
  }
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    // The slave side stays silent for two seconds, then gets the one byte written to the master
    // end, which lets readKey() return.
    std::thread typist([master] {
      std::this_thread::sleep_for(std::chrono::seconds(2));
      if (::write(master, "k", 1) != 1) return;
    });
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds();
    benchmark::DoNotOptimize(pc::readKey());
    // Read before the join, so that the interval ends with readKey().
    cpu = cpuSeconds() - cpuStart;
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    typist.join();
  }
  // The presenter was made on the slave descriptor, so it is closed and dropped before the
  // descriptors are.
  pc::currentPresenter()->close();
  pc::setPresenter(nullptr);
  ::close(master);
  ::close(slave);
  // With 0.01 s of CPU over 2 s of wall time this gives 0.5.
  state.counters["cpu_percent"] = 100.0 * cpu / wall;
}

BENCHMARK(idleReadKey)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
