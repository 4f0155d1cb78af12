// Cost of one register read as the polling programs make them: the modem status of a UART on a
// bench cable (beltplant's poll) and the status of a parallel port on a link cable (pinwise's
// receiver), in ns per read.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include "bench/shared_segment.h"
#include "ports/port_space.h"
#include "ports/ports.h"

namespace {

void pollRegister(benchmark::State& state, const char* variable, const char* kind, std::uint16_t address) {
  std::string cable = "poll-" + std::to_string(getpid());
  setenv(variable, ("cable:" + cable).c_str(), 1);
  for (auto _ : state) benchmark::DoNotOptimize(ports::readPort(address));
  ports::shutdownPorts();
  bench::removeCable(kind, cable);
}

void modemStatusPoll(benchmark::State& state) { pollRegister(state, "LABKIT_COM1", "serial", 0x3FE); }
void parallelStatusPoll(benchmark::State& state) { pollRegister(state, "LABKIT_LPT1", "parallel", 0x379); }

BENCHMARK(modemStatusPoll);
BENCHMARK(parallelStatusPoll);

}  // namespace
