// How fast the bench box and the interrupt path sustain the sampling interrupt in real time, with
// a handler that reads the A/D converter once, as the oscilloscope's capture does, and what share
// of a core the process takes for it (from /proc). Channel 0 is a ramp that rises 8 counts from one
// interrupt to the next, so a skipped interrupt shows in the readings themselves.
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "bench/box_inputs.h"
#include "bench/io_box.h"
#include "bench/io_box_line.h"
#include "drivers/io_box_sequences.h"
#include "ports/port_space.h"
#include "wiring/wire_lab.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int rampCounts = 4000;  // 0 to 4.0 V
constexpr int countsPerInterrupt = 8;
constexpr std::uint64_t settling = 10;  // the first interrupts come while the driver is still starting

BoxPort port;
std::atomic<std::uint64_t> served{0};
std::atomic<std::uint64_t> skipped{0};
std::atomic<int> lastReading{0};

void captureHandler() {
  int reading = port.readAdc(0);
  std::uint64_t k = served.fetch_add(1, std::memory_order_relaxed) + 1;
  int step = (reading - lastReading.load(std::memory_order_relaxed) + rampCounts) % rampCounts;
  if (k > settling && step != countsPerInterrupt)
    skipped.fetch_add(static_cast<std::uint64_t>((step + countsPerInterrupt / 2) / countsPerInterrupt - 1));
  lastReading.store(reading, std::memory_order_relaxed);
  ports::writePort(ports::pic::masterCommand, ports::pic::nonSpecificEoi);
}

// User and system time of this process so far, in seconds.
double processCpuSeconds() {
  std::ifstream in("/proc/self/stat");
  std::string stat{std::istreambuf_iterator<char>(in), {}};
  // The fields after the command name, which ends with the last ')': utime and stime are the 12th and 13th.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 1; i <= 13 && fields >> field; ++i)
    if (i >= 12) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Run {
  double rate = 0;     // as the timer divides it
  double seconds = 0;  // real time sampled
  double cpu = 0;      // share of one core
  std::uint64_t served = 0, skipped = 0;
  double behindMs = 0;  // how far the interrupts served lag real time
  bool sustained() const { return skipped == 0 && behindMs < seconds * 10; }  // within 1 %
};

Run sample(bench::IoBox& box, int divisor, std::chrono::milliseconds length) {
  Run run;
  run.rate = 2'000'000.0 / divisor;
  bench::BoxInputs inputs = bench::defaultBoxInputs();
  inputs.channels[0] = bench::AnalogSource{bench::Waveform::Ramp, 0, rampCounts / 1000.0,
                                           run.rate * countsPerInterrupt / rampCounts};
  box.setInputs(inputs);
  served = 0;
  skipped = 0;
  Clock::time_point start = Clock::now();
  double cpuAtStart = processCpuSeconds();
  port.startSampling(static_cast<int>(run.rate));
  std::this_thread::sleep_for(length);
  run.served = served.load();
  run.skipped = skipped.load();
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.cpu = (processCpuSeconds() - cpuAtStart) / run.seconds;
  port.stopSampling();
  run.behindMs = std::max(0.0, (run.seconds - static_cast<double>(run.served) / run.rate) * 1000);
  return run;
}

void print(const Run& r) {
  std::printf("%9.0f Hz: %8llu interrupts in %.3f s (%9.0f/s), %llu lost, %.2f ms behind real time, %.1f %% of a core%s\n",
              r.rate, static_cast<unsigned long long>(r.served), r.seconds, static_cast<double>(r.served) / r.seconds,
              static_cast<unsigned long long>(r.skipped), r.behindMs, 100 * r.cpu, r.sustained() ? "" : "  (not sustained)");
}

}  // namespace

int main() {
  wiring::wireLab();
  for (const char* name : {"LABKIT_COM1", "LABKIT_COM2", "LABKIT_COM3", "LABKIT_COM4", "LABKIT_LPT1", "LABKIT_LPT2",
                           "LABKIT_LPT3", "LABKIT_LPT4"})
    setenv(name, "none", 1);
  auto box = std::make_shared<bench::IoBox>(bench::defaultBoxInputs());
  ports::attachParallelLine(1, bench::makeIoBoxLine(box));
  ports::setInterruptVector(ports::vectorOfIrq(port.irq), captureHandler);

  // Timer divisors: 250 is 8000 Hz, 100 is 20 000 Hz, 20 is 100 000 Hz.
  for (int divisor : {250, 100, 40, 20}) print(sample(*box, divisor, std::chrono::milliseconds(1000)));

  double highest = 0;
  for (int divisor : {100, 50, 40, 25, 20, 16, 12, 10, 8, 6, 5, 4, 3, 2, 1}) {
    Run r = sample(*box, divisor, std::chrono::milliseconds(300));
    if (!r.sustained()) {
      print(r);
      break;
    }
    highest = r.rate;
  }
  std::printf("highest rate sustained in real time with nothing lost: %.0f interrupts per second\n", highest);
  ports::shutdownPorts();
  return 0;
}
