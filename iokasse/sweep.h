#pragma once
// The sweep task: every divider-th sampling interrupt it keeps the display value as the next point
// of a ring of n points, which the recorder's screen redraws as a curve from its oldest point on.
#include <atomic>
#include <cstdint>
#include <vector>

#include "iokasse/capture.h"

namespace iokasse {

struct SweepTask {
  std::vector<TracePoint> points;       // written by the task
  std::vector<std::uint16_t> shown;     // the y of the curve on screen, by pixel column
  std::uint16_t n = 0;
  std::atomic<std::uint16_t> index{0};  // the next point to fill, which is the oldest
  std::uint16_t yDivisor = 1;
  std::atomic<std::uint16_t> reload{1};
  std::uint16_t downCounter = 1;
};

SweepTask& sweepTask();

void startSweep(std::uint16_t divider, std::uint16_t n, std::uint16_t yDivisor);
void setSweepDivider(std::uint16_t divider);
void sweepStep();
void stopSweep();

// Draws the ring from point start on across the current window, pixel column by column, erasing
// the curve remembered in shown as it goes and remembering the new one.
void redrawSweep(const TracePoint* points, std::uint16_t* shown, int start, int n, int step, int drawColour,
                 int eraseColour);

}  // namespace iokasse
