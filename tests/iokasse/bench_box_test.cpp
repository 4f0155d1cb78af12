// The driver on the bench's box: what a recording and the counters make of inputs that the box
// computes from its own clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "box_line_fake.h"
#include "bench/io_box.h"
#include "bench/io_box_line.h"
#include "iokasse/box_driver.h"
#include "iokasse/file_recorder.h"
#include "iokasse/timer_measurements.h"
#include "ports/port_space.h"

namespace iokasse {
namespace {

using namespace std::chrono_literals;

class BenchBox : public BoxTest {
 protected:
  void SetUp() override {
    BoxTest::SetUp();
    folder = std::filesystem::temp_directory_path() / ("iokasse-bench-box-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
  }
  void TearDown() override {
    stopRecorder();
    recorderTask().recorded = {};
    releaseBox();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(folder);
    BoxTest::TearDown();
  }
  // The box on LPT1, found with its interrupt on irq 7.
  void attach(const bench::BoxInputs& inputs) {
    box = std::make_shared<bench::IoBox>(inputs);
    ports::attachParallelLine(1, bench::makeIoBoxLine(box));
    ASSERT_TRUE(initBox(1, 7));
  }
  std::shared_ptr<bench::IoBox> box;
  std::filesystem::path folder;
};

// The recorder's rate and sweep keys start sampling again; every period of the box's time from the
// start to the end gets its sample.
TEST_F(BenchBox, RecordingThroughKeysHoldsASampleForEverySamplePeriod) {
  attach(bench::BoxInputs{});
  ASSERT_TRUE(startRecorder("keys.dat", 0, 8));
  recorderTask().recorded[0] = true;
  constexpr int keys = 3;
  constexpr std::uint16_t rate = 20000;
  constexpr double ticksPerPeriod = 4'000'000.0 / rate;
  bench::Ticks start = box->now();
  startSampling(rate);
  for (int key = 0; key < keys; ++key) {
    std::this_thread::sleep_for(100ms);
    startSampling(rate);
  }
  std::this_thread::sleep_for(100ms);
  stopSampling();
  bench::Ticks end = box->now();
  stopRecorder();
  double periods = static_cast<double>(end - start) / ticksPerPeriod;
  EXPECT_NEAR(static_cast<double>(std::filesystem::file_size("keys.dat")), periods, keys + 1);
}

// 64 * 65536 pulses fill the counter; more than that must not read as a frequency in range.
TEST_F(BenchBox, FrequencyPastTheCountersRangeSaysOverflow) {
  struct Case {
    double hertz;
    bool overflow;
  } cases[] = {{30e6, false}, {60e6, true}, {100e6, true}};  // 3, 6 and 10 million pulses in 100 ms
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hertz);
    bench::BoxInputs inputs;
    inputs.pulse = bench::PulseInput{c.hertz, 0.5, -1};
    attach(inputs);
    double reading = measureFrequency(100).value_or(-1);
    EXPECT_EQ(boxDriver().overflow, c.overflow) << reading;
    releaseBox();
    ports::shutdownPorts();
  }
}

}  // namespace
}  // namespace iokasse
