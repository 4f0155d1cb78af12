// A recording of five seconds at 20 000 samples a second on the bench box, with three key presses
// that start sampling again as the recorder's keys do: how many samples the file holds against
// the periods of the box's time from the start to the end. Run it with "hogs" for the figure
// with a busy loop on every CPU.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "bench/io_box.h"
#include "bench/io_box_line.h"
#include "benchmarks/cpu_hogs.h"
#include "iokasse/box_driver.h"
#include "iokasse/file_recorder.h"
#include "ports/port_space.h"
#include "wiring/wire_lab.h"

namespace {

constexpr std::uint16_t rate = 20000;
constexpr int keys = 3;
constexpr auto length = std::chrono::milliseconds(5000);
constexpr double ticksPerSecond = 4'000'000.0;

}  // namespace

int main(int argc, char** argv) {
  wiring::wireLab();
  bool hogsOn = argc > 1 && std::string(argv[1]) == "hogs";
  for (const char* name : {"LABKIT_COM1", "LABKIT_COM2", "LABKIT_COM3", "LABKIT_COM4", "LABKIT_LPT1",
                           "LABKIT_LPT2", "LABKIT_LPT3", "LABKIT_LPT4"})
    setenv(name, "none", 1);
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("recording-keys-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);

  auto box = std::make_shared<bench::IoBox>(bench::BoxInputs{});
  ports::attachParallelLine(1, bench::makeIoBoxLine(box));
  if (!iokasse::initBox(1, 7)) {
    std::fprintf(stderr, "the bench box was not found on LPT1\n");
    return 1;
  }
  if (!iokasse::startRecorder("keys.dat", 0, 8)) {
    std::fprintf(stderr, "cannot write keys.dat in %s\n", folder.c_str());
    return 1;
  }
  iokasse::recorderTask().recorded[0] = true;
  double periods = 0;
  {
    CpuHogs hogs(hogsOn);
    bench::Ticks start = box->now();
    iokasse::startSampling(rate);
    for (int key = 0; key < keys; ++key) {
      std::this_thread::sleep_for(length / (keys + 1));
      iokasse::startSampling(rate);
    }
    std::this_thread::sleep_for(length / (keys + 1));
    iokasse::stopSampling();
    periods = static_cast<double>(box->now() - start) * rate / ticksPerSecond;
  }
  iokasse::stopRecorder();
  iokasse::releaseBox();
  auto samples = static_cast<double>(std::filesystem::file_size("keys.dat"));
  std::printf("recording of %.3f s of the box's time at %u Hz with %d keys%s: %.0f samples for %.0f periods, %+.0f\n",
              periods / rate, rate, keys, hogsOn ? ", a busy loop on every CPU" : "", samples, periods,
              samples - periods);
  ports::shutdownPorts();
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(folder);
  return 0;
}
