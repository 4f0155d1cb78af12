#pragma once
// Dead time: the output is the input of N steps earlier (0 until N steps have been made).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "blocks/real.h"

namespace blocks {

constexpr int maxDeadTimeSteps = 640;

struct DeadTimeBlock {
  // Element i (i = -645 ... 0) is buffer[645 + i]; element 0 holds the newest input.
  std::array<Real, 646> buffer{};
  int N = 0;
  // The delay that the last init refused (and replaced by none), for an owner that shows graphics.
  std::optional<std::int64_t> refusedDelay;

  // A delay of round(Td/T) steps. One below 0 or above 640 steps is refused: the refusal line goes
  // on the text screen when that is shown, and the block runs without delay.
  void init(Real Td, Real T);
  Real step(Real x);
};

// "Dødtid ikke tilladt (N)" in code page 865.
std::string deadTimeRefusal(std::int64_t steps);

}  // namespace blocks
