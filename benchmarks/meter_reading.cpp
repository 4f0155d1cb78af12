// The time of one dmmbar reading over a bench cable timed at the line speed, against the line's
// own limit: the request and the 14-character reply are 15 characters of 10 bits at 1200 baud,
// 125 ms. The meter at the other end answers at once, so its own wait adds nothing (counters
// reading_ms, line_limit_ms and ratio; aim: a ratio under 1.1).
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

void oneReading(benchmark::State& state) {
  std::string cable = "meter-reading-" + std::to_string(getpid());
  setenv("LABKIT_COM1", ("cable:" + cable).c_str(), 1);
  void* shared = mmap(nullptr, sizeof(Exchange), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  auto* exchange = new (shared) Exchange{};
  pid_t meterSide = fork();
  if (meterSide == 0) runMeter(exchange);
  while (!exchange->ready.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  double totalMs = 0;
  int readings = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    meter::MeterResult result = meter::readMeter(meter::com1PortString);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (result.error != meter::SerialError::None) {
      state.SkipWithError("the meter did not answer");
      break;
    }
    if (result.reading.number != -1.2345) {
      state.SkipWithError("the reading came out wrong");
      break;
    }
    totalMs += ms;
    ++readings;
  }
  exchange->finished.store(true);
  waitpid(meterSide, nullptr, 0);
  ports::shutdownPorts();
  bench::removeCable("serial", cable);
  if (readings == 0) return;
  state.counters["reading_ms"] = totalMs / readings;
  state.counters["line_limit_ms"] = lineLimitMs;
  state.counters["ratio"] = totalMs / readings / lineLimitMs;
}

BENCHMARK(oneReading)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
