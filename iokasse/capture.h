#pragma once
// The oscilloscope's capture task: in the sampling interrupt it waits for channel 0 to fall below
// the trigger level, then fills one trace; the screen draws it and re-arms. Of the two buffers,
// A is filled and B keeps the trace shown before, so that it can be erased.
#include <atomic>
#include <cstdint>
#include <vector>

namespace iokasse {

struct TracePoint {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
};

constexpr int traceCapacity = 641;
constexpr std::uint16_t fullScaleCount = 4095;

struct CaptureTask {
  std::vector<TracePoint> first;
  std::vector<TracePoint> second;
  std::atomic<TracePoint*> a{nullptr};
  std::atomic<TracePoint*> b{nullptr};
  std::uint16_t n = 0;
  std::uint16_t index = 0;
  std::atomic<std::uint16_t> triggerLevel{0};
  std::uint16_t yDivisor = 1;
  bool capturing = false;
};

CaptureTask& captureTask();

void startCapture(std::uint16_t triggerLevel, std::uint16_t n, std::uint16_t yDivisor);
void captureStep();
void stopCapture();

}  // namespace iokasse
