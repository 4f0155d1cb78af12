#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "bench/box_signals.h"
#include "io_box_fixture.h"

using bench::BoxInputs;
using bench::DaSample;
using namespace std::chrono_literals;

namespace {

constexpr int lpt1Vector = 0x0F;  // irq 7

BoxPort* handlerPort = nullptr;
std::atomic<int> handled{0};
std::atomic<int> stallAt{-1};

// Each interrupt writes its own number to DA0, so the record shows which ran and when.
void numberingHandler() {
  int k = handled.fetch_add(1) + 1;
  if (k == stallAt.load()) std::this_thread::sleep_for(30ms);
  handlerPort->writeDacHigh(0, static_cast<std::uint16_t>((k & 0xFF) << 4));
  ports::writePort(ports::pic::masterCommand, ports::pic::nonSpecificEoi);
}

// Sends what channel 0 reads back out on DA0, as the echo does.
void loopHandler() {
  handled.fetch_add(1);
  handlerPort->writeDac(0, handlerPort->readAdc(0));
  ports::writePort(ports::pic::masterCommand, ports::pic::nonSpecificEoi);
}

struct IoBoxSampling : IoBoxFixture {
  void SetUp() override {
    IoBoxFixture::SetUp();
    handlerPort = &port;
    handled = 0;
    stallAt = -1;
  }
  void TearDown() override {
    port.stopSampling();
    IoBoxFixture::TearDown();
  }

  // The default bench's box, sampled at 10 000 Hz for ten interrupts and stopped.
  bool sampledAWhileAndStopped() {
    attachBox(BoxInputs{});
    ports::setInterruptVector(lpt1Vector, numberingHandler);
    port.startSampling(10000);
    bool sampled = port.waitFor([] { return handled.load() >= 10; });
    port.stopSampling();
    return sampled;
  }

  void sampleFor(void (*handler)(), int rate, std::chrono::milliseconds realTime) {
    ports::setInterruptVector(lpt1Vector, handler);
    port.startSampling(rate);
    std::this_thread::sleep_for(realTime);
    port.stopSampling();
  }
};

TEST_F(IoBoxSampling, InterruptsAt8000HzComeEvery125MicrosecondsOfVirtualTime) {
  attachBox(BoxInputs{});
  sampleFor(numberingHandler, 8000, 100ms);

  std::vector<DaSample> record = box->daRecord();
  ASSERT_GE(record.size(), 400u) << "interrupts keep up with real time";
  bench::Ticks first = record[0].time;
  int inTenMs = 0;
  for (std::size_t i = 0; i < record.size(); ++i) {
    ASSERT_EQ(record[i].time, first + static_cast<bench::Ticks>(i) * 500) << "interrupt " << i + 1;
    ASSERT_EQ(record[i].value >> 4, (i + 1) & 0xFF) << "no interrupt lost before " << i + 1;
    if (record[i].time < first + 40'000) ++inTenMs;
  }
  EXPECT_EQ(inTenMs, 80);
}

TEST_F(IoBoxSampling, LateHandlerIsCaughtUpWithNothingLost) {
  attachBox(BoxInputs{});
  stallAt = 5;
  sampleFor(numberingHandler, 20000, 150ms);

  std::vector<DaSample> record = box->daRecord();
  ASSERT_FALSE(record.empty());
  for (std::size_t i = 1; i < record.size(); ++i) {
    ASSERT_EQ(record[i].time - record[i - 1].time, 200) << "after interrupt " << i;
    ASSERT_EQ(record[i].value >> 4, (i + 1) & 0xFF) << "after interrupt " << i;
  }
  // 150 ms at 20 kHz is 3000 interrupts; the 30 ms stall is made up for.
  EXPECT_GT(record.size(), 2400u);
}

TEST_F(IoBoxSampling, EachInterruptReadsItsInputsAtItsOwnTime) {
  BoxInputs inputs;
  inputs.channels[0] = bench::AnalogSource{bench::Waveform::Sine, 0.5, 3.5, 333};
  attachBox(inputs);
  sampleFor(loopHandler, 20000, 50ms);

  std::vector<DaSample> record = box->daRecord();
  ASSERT_GT(record.size(), 100u);
  for (const DaSample& s : record)
    ASSERT_EQ(s.value, bench::adcCount(bench::sourceVolts(inputs.channels[0], 0, s.time, {})))
        << "at tick " << s.time;
}

TEST_F(IoBoxSampling, InterruptNeedsThePortsInterruptEnable) {
  attachBox(BoxInputs{});
  ports::setInterruptVector(lpt1Vector, numberingHandler);
  port.startSampling(8000);
  ASSERT_TRUE(port.waitFor([] { return handled.load() > 10; }));

  port.writePpi(3, 0x9B);  // any 8255 write drops the enable
  int afterWrite = handled.load();
  std::uint64_t raisedAtWrite = box->interruptsRaised();
  // The box goes on raising its interrupt, a period apart, and the port passes none of them on.
  ASSERT_TRUE(port.waitFor([&] { return box->interruptsRaised() >= raisedAtWrite + 10; }));
  EXPECT_LE(handled.load(), afterWrite + 1);

  port.startSampling(8000);
  EXPECT_TRUE(port.waitFor([&] { return handled.load() > afterWrite + 10; }));
}

// An interrupt that comes while the program has the line masked waits in the interrupt controller
// and runs once the line is unmasked, at its own time on the box's clock; the next follows it.
TEST_F(IoBoxSampling, AnInterruptHeldByAMaskedLineRunsAtItsOwnTime) {
  attachBox(BoxInputs{});
  ports::setInterruptVector(lpt1Vector, numberingHandler);
  port.startSampling(10000);
  for (int masking = 1; masking <= 3; ++masking) {
    ASSERT_TRUE(port.waitFor([&] { return handled.load() >= 50 * masking; }));
    std::uint8_t mask = ports::readPort(ports::pic::masterMask);
    ports::writePort(ports::pic::masterMask, mask | 0x80);
    std::this_thread::sleep_for(std::chrono::microseconds(250 * masking));
    ports::writePort(ports::pic::masterMask, mask);
  }
  ASSERT_TRUE(port.waitFor([&] { return handled.load() >= 200; }));
  port.stopSampling();

  std::vector<DaSample> record = box->daRecord();
  for (std::size_t i = 1; i < record.size(); ++i)
    ASSERT_EQ(record[i].time - record[i - 1].time, 400) << "after interrupt " << i;
}

// A key restarts sampling with a new timer set-up, with or without stopping it first; the clock
// goes on from the last sample, so that no sample goes missing however long the host takes.
TEST_F(IoBoxSampling, RestartsOfSamplingGoOnWithTheClock) {
  attachBox(BoxInputs{});
  ports::setInterruptVector(lpt1Vector, numberingHandler);
  constexpr bench::Ticks period = 400;  // 10 000 Hz, the generator's rate
  auto startWrites = std::chrono::steady_clock::now();
  bench::Ticks before = box->now();
  port.startSampling(10000);
  // The box's clock goes on while the first start's registers are written, however slowly.
  bench::Ticks writing = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - startWrites).count() / 250;
  for (int restart = 1; restart <= 4; ++restart) {
    ASSERT_TRUE(port.waitFor([&] { return handled.load() >= 100 * restart; }));
    if (restart % 2 == 0) {
      port.stopSampling();
      std::this_thread::sleep_for(2ms);  // a host busy with other work
    }
    port.startSampling(10000);
  }
  ASSERT_TRUE(port.waitFor([&] { return handled.load() >= 500; }));
  port.stopSampling();

  std::vector<DaSample> record = box->daRecord();
  ASSERT_GE(record.size(), 500u);
  EXPECT_LE(record[0].time - before, period + writing + 1) << "the first interrupt a sample period after the start";
  for (std::size_t i = 1; i < record.size(); ++i)
    ASSERT_EQ(record[i].time - record[i - 1].time, period) << "after interrupt " << i;
}

// A stop longer than a restart takes leaves the clock where real time has gone.
TEST_F(IoBoxSampling, ClockCatchesUpWithRealTimeAfterALongerStop) {
  ASSERT_TRUE(sampledAWhileAndStopped());
  bench::Ticks stoppedAt = box->now();
  std::this_thread::sleep_for(200ms);
  EXPECT_GE(box->now() - stoppedAt, 800'000) << "200 ms of 4 MHz ticks";
}

// A read after a stop is no restart: the clock goes on from there with real time, so that what
// the program then times (a count, a reading a while later) has the time it took.
TEST_F(IoBoxSampling, AReadAfterAStopLetsTheClockGoOn) {
  ASSERT_TRUE(sampledAWhileAndStopped());
  port.readAdc(0);
  bench::Ticks read = box->now();
  std::this_thread::sleep_for(20ms);
  EXPECT_GE(box->now() - read, 80'000) << "20 ms of 4 MHz ticks";
}

TEST_F(IoBoxSampling, ClockFollowsRealTimeOutsideSampling) {
  attachBox(BoxInputs{});
  bench::Ticks before = box->now();
  std::this_thread::sleep_for(20ms);
  bench::Ticks elapsed = box->now() - before;
  EXPECT_GE(elapsed, 80'000);
  EXPECT_LT(elapsed, 4'000'000);
}

}  // namespace
