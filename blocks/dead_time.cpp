#include "blocks/dead_time.h"

#include "pc/cp865.h"
#include "pc/numtext.h"
#include "pc/text.h"
#include "pc/video.h"

namespace blocks {
namespace {

constexpr int newest = 645;  // index of element 0

}  // namespace

std::string deadTimeRefusal(std::int64_t steps) {
  return pc::toCp865("Dødtid ikke tilladt (") + std::to_string(steps) + ")";
}

void DeadTimeBlock::init(Real Td, Real T) {
  buffer.fill(0);
  refusedDelay.reset();
  std::int64_t steps = pc::roundHalfAway(Td / T);
  if (steps < 0 || steps > maxDeadTimeSteps) {
    refusedDelay = steps;
    // On a graphics screen the line would land at the text cursor over the curves; the owner
    // shows it in its status line instead.
    if (!pc::isGraphicsMode(pc::video())) pc::writeLn(deadTimeRefusal(steps));
    steps = 0;
  }
  N = static_cast<int>(steps);
}

Real DeadTimeBlock::step(Real x) {
  for (int i = newest - N; i < newest; ++i) buffer[i] = buffer[i + 1];
  buffer[newest] = x;
  return buffer[newest - N];
}

}  // namespace blocks
