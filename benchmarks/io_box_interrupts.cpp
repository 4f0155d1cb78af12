// How fast the bench box and the interrupt path sustain the sampling interrupt in real time, with
// a handler that reads the A/D converter once, as the oscilloscope's capture does. Channel 0 is a
// ramp that rises 8 counts from one interrupt to the next, so a skipped interrupt shows in the
// readings themselves.
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "bench/box_inputs.h"
#include "bench/io_box.h"
#include "bench/io_box_line.h"
#include "ports/port_space.h"
#include "tests/bench/io_box_sequences.h"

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

struct Run {
  double rate = 0;     // as the timer divides it
  double seconds = 0;  // real time sampled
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
  port.startSampling(static_cast<int>(run.rate));
  std::this_thread::sleep_for(length);
  run.served = served.load();
  run.skipped = skipped.load();
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  port.stopSampling();
  run.behindMs = std::max(0.0, (run.seconds - static_cast<double>(run.served) / run.rate) * 1000);
  return run;
}

void print(const Run& r) {
  std::printf("%9.0f Hz: %8llu interrupts in %.3f s (%9.0f/s), %llu lost, %.2f ms behind real time%s\n", r.rate,
              static_cast<unsigned long long>(r.served), r.seconds, static_cast<double>(r.served) / r.seconds,
              static_cast<unsigned long long>(r.skipped), r.behindMs, r.sustained() ? "" : "  (not sustained)");
}

}  // namespace

int main() {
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
