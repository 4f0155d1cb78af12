// Characters through an untimed bench cable, from the transmit register of one port to the
// receive register of the other, one at a time (bytes_per_second).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include "bench/shared_segment.h"
#include "ports/port_space.h"
#include "ports/port_addresses.h"
#include "ports/ports.h"
#include "ports/uart.h"

namespace {

using namespace ports;

constexpr std::uint16_t com1 = ports::serialBase(1), com2 = ports::serialBase(2);

void characterThroughCable(benchmark::State& state) {
  std::string cable = "throughput-" + std::to_string(getpid());
  std::string setting = "cable:" + cable + ",untimed";
  setenv("LABKIT_COM1", setting.c_str(), 1);
  setenv("LABKIT_COM2", setting.c_str(), 1);
  readPort(com2 + uartReg::lineStatus);  // takes its end of the cable before anything is sent
  std::uint8_t next = 0;
  for (auto _ : state) {
    writePort(com1, next);
    while (!(readPort(com2 + uartReg::lineStatus) & lsr::dataReady)) {
    }
    if (readPort(com2) != next) {
      state.SkipWithError("character changed on the way");
      break;
    }
    ++next;
  }
  state.SetBytesProcessed(state.iterations());
  shutdownPorts();
  bench::removeCable("serial", cable);
}

BENCHMARK(characterThroughCable);

}  // namespace
