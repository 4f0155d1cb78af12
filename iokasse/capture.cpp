/*
 * Arms, fills and frees the oscilloscope trace that captureStep records in the sampling interrupt.
 * startCapture prepares both buffers and clears captureIdle; the step sets it again after n
 * samples. stopCapture sets it before the memory goes, so no later step can write to a freed
 * buffer.
 */
#include "iokasse/capture.h"

#include <utility>

#include "iokasse/box_driver.h"

namespace iokasse {

CaptureTask& captureTask() {
  static CaptureTask task;
  return task;
}

void startCapture(std::uint16_t triggerLevel, std::uint16_t n, std::uint16_t yDivisor) {
  CaptureTask& c = captureTask();
  for (std::vector<TracePoint>* buffer : {&c.first, &c.second}) {
    buffer->resize(traceCapacity);
    // x is fixed here, so the step stores only y.
    for (int i = 0; i < traceCapacity; ++i) (*buffer)[i] = {static_cast<std::uint16_t>(i), 0};
  }
  c.a = c.first.data();
  c.b = c.second.data();
  c.n = n;
  c.index = 0;
  c.triggerLevel = triggerLevel;
  c.yDivisor = yDivisor;
  c.capturing = false;
  // Cleared last, with release order, so that a step seeing the task armed also sees its buffers.
  boxDriver().tasks.captureIdle.store(false, std::memory_order_release);
}

void captureStep() {
  CaptureTask& c = captureTask();
  BackgroundTasks& tasks = boxDriver().tasks;
  std::uint16_t s = readAdc(0);
  boxDriver().displayValue = s;
  if (c.capturing) {
    // Higher voltages get smaller rows: with yDivisor 10, a reading of 4095 gives 0 and 0 gives
    // 409.
    c.a.load()[c.index].y = static_cast<std::uint16_t>((fullScaleCount - s) / c.yDivisor);
    if (++c.index >= c.n) {
      c.index = 0;
      c.capturing = false;
      tasks.captureIdle.store(true, std::memory_order_release);
    }
  } else if (s < c.triggerLevel.load() && !tasks.captureIdle.load()) {
    // The triggering sample is not stored; index 0 gets the next one.
    c.capturing = true;
    TracePoint* filled = c.b.exchange(c.a.load());
    c.a = filled;
  }
}

void stopCapture() {
  // The interrupt may be inside a step; the buffers go only once it is out.
  ports::disableInterrupts();
  boxDriver().tasks.captureIdle = true;
  ports::enableInterrupts();
  CaptureTask& c = captureTask();
  c.a = nullptr;
  c.b = nullptr;
  std::vector<TracePoint>().swap(c.first);
  std::vector<TracePoint>().swap(c.second);
}

}  // namespace iokasse
