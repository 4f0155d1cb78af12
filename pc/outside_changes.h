#pragma once
// News from outside the program: a line that changed, a byte that arrived. Line backends ring on
// their own threads; a program that polls its ports while nothing changes sleeps on it, so that it
// takes no core and still looks again at once when something happens.
#include <chrono>
#include <cstdint>

namespace pc {

std::uint64_t outsideChanges();
// Safe from any thread.
void noteOutsideChange();
// Sleeps while the count is still seen, at most until deadline.
void waitForOutsideChange(std::uint64_t seen, std::chrono::steady_clock::time_point deadline);

}  // namespace pc
