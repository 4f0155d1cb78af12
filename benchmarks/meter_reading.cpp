// The time of one dmmbar reading over a bench cable timed at the line speed, against the line's
// own limit: the request and the 14-character reply are 15 characters of 10 bits at 1200 baud,
// 125 ms. The meter at the other end answers at once, so its own wait adds nothing (counters
// reading_ms, line_limit_ms and ratio; aim: a ratio under 1.1).
// readingLosses: the readings out of 1000 that fail (no full answer, a line error, a wrong value),
// idle and with a busy loop on every CPU (hogs:1); aim: none.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <new>
#include <string>
#include <thread>

#include "bench/shared_segment.h"
#include "benchmarks/cpu_hogs.h"
#include "meter/demo_settings.h"
#include "meter/meter_port.h"
#include "meter/meter_values.h"
#include "meter/read_meter.h"
#include "ports/port_space.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double lineLimitMs = 15 * 10 * 1000.0 / 1200;

struct Exchange {
  std::atomic<bool> ready;  // the meter's UART is set for the line, so the first request is not garbled
  std::atomic<bool> finished;
};

// The meter side: the same polling as voltaris's request mode, without its 800 ms pass.
[[noreturn]] void runMeter(Exchange* exchange) {
  meter::MeterPort port;
  meter::setUpUart(port, 1);
  exchange->ready.store(true);
  const meter::MeterFrame frame = meter::fillRequestValue(meter::frameTemplate(4), {1, 2, 3, 4, 5});
  while (!exchange->finished.load()) {
    meter::pollPort(port);
    if (port.charWaiting && meter::receiveByte(port) == meter::requestReading) meter::sendFrame(port, frame);
  }
  ports::shutdownPorts();
  _exit(0);
}

// The meter in a child process on a cable of its own, for one benchmark.
class MeterSide {
 public:
  MeterSide() : cable_("meter-reading-" + std::to_string(getpid())) {
    setenv("LABKIT_COM1", ("cable:" + cable_).c_str(), 1);
    void* shared = mmap(nullptr, sizeof(Exchange), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    exchange_ = new (shared) Exchange{};
    pid_ = fork();
    if (pid_ == 0) runMeter(exchange_);
    while (!exchange_->ready.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  ~MeterSide() {
    exchange_->finished.store(true);
    waitpid(pid_, nullptr, 0);
    ports::shutdownPorts();
    bench::removeCable("serial", cable_);
    munmap(exchange_, sizeof(Exchange));
  }

  MeterSide(const MeterSide&) = delete;
  MeterSide& operator=(const MeterSide&) = delete;

 private:
  std::string cable_;
  Exchange* exchange_ = nullptr;
  pid_t pid_ = -1;
};

bool readRight(const meter::MeterResult& result) {
  return result.error == meter::SerialError::None && result.reading.number == -1.2345;
}

void oneReading(benchmark::State& state) {
  MeterSide meterSide;
  double totalMs = 0;
  int readings = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    meter::MeterResult result = meter::readMeter(meter::com1PortString);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!readRight(result)) {
      state.SkipWithError("the meter did not answer right");
      break;
    }
    totalMs += ms;
    ++readings;
  }
  if (readings == 0) return;
  state.counters["reading_ms"] = totalMs / readings;
  state.counters["line_limit_ms"] = lineLimitMs;
  state.counters["ratio"] = totalMs / readings / lineLimitMs;
}

void readingLosses(benchmark::State& state) {
  MeterSide meterSide;
  CpuHogs hogs(state.range(0) != 0);
  int lost = 0;
  int readings = 0;
  for (auto _ : state) {
    if (!readRight(meter::readMeter(meter::com1PortString))) ++lost;
    ++readings;
  }
  state.counters["lost_per_1000"] = 1000.0 * lost / readings;
}

BENCHMARK(oneReading)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(readingLosses)->ArgName("hogs")->Arg(0)->Arg(1)->Iterations(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
