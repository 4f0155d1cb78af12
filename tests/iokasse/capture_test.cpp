/*
 * Checks the triggered capture of a trace and the dispatcher that runs the background tasks.
 * Samples are queued on the fake line and taken one by one: the first below the level triggers and
 * swaps the two buffers, and the samples after it fill the trace until the capture goes idle.
 * Clearing captureIdle arms it again.
 */
#include "iokasse/capture.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "box_line_fake.h"
#include "iokasse/box_driver.h"

namespace iokasse {
namespace {

class Capture : public BoxTest {
 protected:
  void SetUp() override {
    BoxTest::SetUp();
    attachBox(1, wire);
  }
  void TearDown() override {
    stopCapture();
    BoxTest::TearDown();
  }
  void step(std::initializer_list<std::uint16_t> samples) {
    for (std::uint16_t s : samples) {
      wire.queueSample(s);
      captureStep();
    }
  }
  bool idle() const { return boxDriver().tasks.captureIdle.load(); }
  BoxWire wire;
};

TEST_F(Capture, FirstSampleBelowTheLevelStartsATraceInTheOtherBuffer) {
  startCapture(2048, 4, 20);
  const TracePoint* shownLast = captureTask().a.load();
  step({3000, 2048});
  EXPECT_FALSE(captureTask().capturing) << "not below the level yet";
  step({2047});
  EXPECT_TRUE(captureTask().capturing);
  EXPECT_EQ(captureTask().b.load(), shownLast);
  // The triggering 2047 is not part of the trace, which begins with 4095.
  step({4095, 2000, 0});
  EXPECT_FALSE(idle());
  step({1000});
  EXPECT_TRUE(idle());
  EXPECT_FALSE(captureTask().capturing);
  const TracePoint* trace = captureTask().a.load();
  // A signal at 0 V lies just below the 200-pixel window.
  const std::uint16_t rows[] = {0, 104, 204, 154};
  // A row is 204 minus the sample divided by 20, in whole numbers: 4095 gives 0 and 1000 gives
  // 154.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(trace[i].y, rows[i]) << i;
  EXPECT_EQ(trace[3].x, 3);
  EXPECT_EQ(boxDriver().displayValue.load(), 1000);
}

TEST_F(Capture, ReArmedCaptureFillsTheBufferShownBefore) {
  startCapture(2048, 2, 20);
  // The first 100 triggers and the other two fill the two points.
  step({100, 100, 100});
  ASSERT_TRUE(idle());
  const TracePoint* last = captureTask().a.load();
  boxDriver().tasks.captureIdle = false;
  step({100});
  EXPECT_EQ(captureTask().b.load(), last);
  EXPECT_NE(captureTask().a.load(), last);
}

TEST_F(Capture, DispatcherRunsTheTasksInTheirOrder) {
  // Static, because the steps are lambdas without captures and couldn't reach a local string.
  static std::string order;
  order.clear();
  TaskSteps steps{[] { order += "player "; },     [] { order += "recorder "; }, [] { order += "echo-record "; },
                  [] { order += "echo-play "; },  [] { order += "capture "; },  [] { order += "sweep "; }};
  BackgroundTasks& t = boxDriver().tasks;
  for (std::atomic<bool>* on : {&t.playerOn, &t.recorderOn, &t.echoRecordOn, &t.echoPlayOn, &t.sweepOn}) *on = true;
  // This flag works the other way round from the others: capture runs while it is false.
  t.captureIdle = false;
  runBackgroundTasks(steps);
  EXPECT_EQ(order, "player recorder echo-record echo-play capture sweep ");

  order.clear();
  t.recorderOn = t.echoPlayOn = false;
  t.captureIdle = true;
  runBackgroundTasks(steps);
  EXPECT_EQ(order, "player echo-record sweep ");
  // The flags are shared state and would stay on for later tests.
  for (std::atomic<bool>* on : {&t.playerOn, &t.echoRecordOn, &t.sweepOn}) *on = false;
}

}  // namespace
}  // namespace iokasse
