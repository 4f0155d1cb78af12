/*
 * Collects display values into a ring at interrupt time and redraws them as a moving curve.
 * sweepStep fills the ring in the shared SweepTask, while redrawSweep works on the arrays it is
 * handed. startSweep has to come first, as it sizes the buffers that stopSweep frees.
 */
#include "iokasse/sweep.h"

#include "iokasse/box_driver.h"
#include "iokasse/graph_screen.h"
#include "pc/graphics.h"

namespace iokasse {

SweepTask& sweepTask() {
  static SweepTask task;
  return task;
}

// n must lie between 1 and traceCapacity, as it bounds the ring index, and yDivisor must not be 0,
// as sweepStep divides by it.
void startSweep(std::uint16_t divider, std::uint16_t n, std::uint16_t yDivisor) {
  SweepTask& s = sweepTask();
  s.points.resize(traceCapacity);
  for (int i = 0; i < traceCapacity; ++i) s.points[i] = {static_cast<std::uint16_t>(i), 0};
  s.shown.assign(traceCapacity, 0);
  s.n = n;
  s.index = 0;
  s.yDivisor = yDivisor;
  s.reload = divider;
  s.downCounter = divider;
  BackgroundTasks& tasks = boxDriver().tasks;
  tasks.captureIdle = true;
  // Switched on last, once the buffers and counters are ready for the interrupt.
  tasks.sweepOn = true;
}

// Takes effect when the running countdown ends.
void setSweepDivider(std::uint16_t divider) { sweepTask().reload = divider; }

void sweepStep() {
  SweepTask& s = sweepTask();
  if (--s.downCounter != 0) return;
  std::uint16_t i = s.index;
  s.points[i] = {i, static_cast<std::uint16_t>(boxDriver().displayValue / s.yDivisor)};
  s.index = static_cast<std::uint16_t>((i + 1) % s.n);
  s.downCounter = s.reload;
}

void stopSweep() {
  // The interrupt may be inside a step; the buffers go only once it is out.
  ports::disableInterrupts();
  boxDriver().tasks.sweepOn = false;
  ports::enableInterrupts();
  SweepTask& s = sweepTask();
  // Swapping with an empty vector gives up the memory, which clear would keep.
  std::vector<TracePoint>().swap(s.points);
  std::vector<std::uint16_t>().swap(s.shown);
}

void redrawSweep(const TracePoint* points, std::uint16_t* shown, int start, int n, int step, int drawColour,
                 int eraseColour) {
  selectWindow(graphScreen().current);
  // With n = 500, start = 498 and step 1, the columns 0, 1, 2 show points 498, 499, 0.
  int a = start % n;
  pc::Point oldPen{0, shown[0]};
  pc::Point newPen{0, points[a].y};
  for (int j = 0; j < n; j += step, a = (a + step) % n) {
    pc::Point oldPoint{j, shown[j]};
    // Read once: the task may change the point meanwhile, and what is remembered must be what was drawn.
    pc::Point newPoint{j, points[a].y};
    pc::setColor(eraseColour);
    pc::line(oldPen.x, oldPen.y, oldPoint.x, oldPoint.y);
    pc::setColor(drawColour);
    pc::line(newPen.x, newPen.y, newPoint.x, newPoint.y);
    shown[j] = static_cast<std::uint16_t>(newPoint.y);
    oldPen = oldPoint;
    newPen = newPoint;
  }
}

}  // namespace iokasse
