// Time from a DTR write in one process to the start of the modem-status interrupt routine in
// the process at the other end of a bench cable: counters median_us, p99_us and worst_us, on the
// machine as it is (hogs:0) and with a busy loop on every CPU (hogs:1). Aim: a median under 20 and
// a p99 under 200 as it is, a p99 under 1000 with the hogs.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "bench/shared_segment.h"
#include "benchmarks/cpu_hogs.h"
#include "ports/interrupt_controller.h"
#include "ports/port_space.h"
#include "ports/port_addresses.h"
#include "ports/ports.h"
#include "ports/uart.h"

namespace {

using namespace ports;
using Clock = std::chrono::steady_clock;

constexpr std::uint16_t com1 = ports::serialBase(1);

// Shared between the two processes (an anonymous mapping made before the fork).
struct Exchange {
  std::atomic<bool> ready;
  std::atomic<bool> finished;
  std::atomic<int> interrupts;
  std::atomic<std::int64_t> routineStart;
};

Exchange* exchange = nullptr;

std::int64_t nowNs() { return Clock::now().time_since_epoch().count(); }

void modemStatusRoutine() {
  exchange->routineStart.store(nowNs());
  readPort(com1 + uartReg::modemStatus);
  exchange->interrupts.fetch_add(1);
  writePort(pic::masterCommand, pic::nonSpecificEoi);
}

// The controller side, installed as an interrupt-driven program installs its driver.
[[noreturn]] void runController() {
  disableInterrupts();
  setInterruptVector(0x0C, modemStatusRoutine);
  writePort(com1 + uartReg::interruptEnable, ier::modemStatus);
  writePort(com1 + uartReg::modemControl, mcr::out2);
  readPort(com1 + uartReg::modemStatus);
  writePort(pic::masterMask, readPort(pic::masterMask) & ~0x10);
  enableInterrupts();
  exchange->ready.store(true);
  while (!exchange->finished.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  shutdownPorts();
  _exit(0);
}

double percentile(std::vector<double>& samples, double p) {
  std::sort(samples.begin(), samples.end());
  return samples[static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1))];
}

void dtrToInterruptRoutine(benchmark::State& state) {
  std::string cable = "latency-" + std::to_string(getpid());
  setenv("LABKIT_COM1", ("cable:" + cable).c_str(), 1);
  void* shared = mmap(nullptr, sizeof(Exchange), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  exchange = new (shared) Exchange{};
  pid_t controller = fork();
  if (controller == 0) runController();
  while (!exchange->ready.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  readPort(com1 + uartReg::modemStatus);  // takes this end of the cable outside the measurement

  CpuHogs hogs(state.range(0) != 0);
  std::vector<double> latencies;
  bool dtr = false;
  for (auto _ : state) {
    int before = exchange->interrupts.load();
    dtr = !dtr;
    std::int64_t written = nowNs();
    writePort(com1 + uartReg::modemControl, dtr ? mcr::dtr : 0);
    auto giveUp = Clock::now() + std::chrono::seconds(1);
    while (exchange->interrupts.load() == before && Clock::now() < giveUp) {
    }
    if (exchange->interrupts.load() == before) {
      state.SkipWithError("no interrupt arrived");
      break;
    }
    latencies.push_back(static_cast<double>(exchange->routineStart.load() - written) / 1000.0);
    // Let both sides fall asleep again, as between two packages at the photocell.
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  exchange->finished.store(true);
  waitpid(controller, nullptr, 0);
  shutdownPorts();
  bench::removeCable("serial", cable);
  if (latencies.empty()) return;
  state.counters["median_us"] = percentile(latencies, 0.5);
  state.counters["p99_us"] = percentile(latencies, 0.99);
  state.counters["worst_us"] = percentile(latencies, 1.0);
}

BENCHMARK(dtrToInterruptRoutine)->ArgName("hogs")->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
