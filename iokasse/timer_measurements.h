#pragma once
// Measurements with the box's timer chips against their 4 MHz clock. They run from the main loop
// without the sampling interrupt; each wait on the box also ends when a key is waiting (the key is
// left in the buffer). A frequency gate cut short so is no reading; the other measurements then
// give whatever the counters hold.
#include <cstdint>
#include <optional>

namespace iokasse {

// Pulses counted while a gate of gateMs milliseconds is open, in Hz; nothing when a key cut the
// gate short. Sets the driver's overflow flag when the counter ran close to its end or past it.
std::optional<double> measureFrequency(std::uint16_t gateMs);

// Continuous pulse counting from now on; readCount gives the pulses since then and sets the
// overflow flag when the counter has run out, and keeps it set once the count has gone round.
void startCounting();
double readCount();

// Seconds from the first input event to the second, timed with a reference count of the clock.
double measurePeriod(std::uint16_t reference);
// Seconds of one input pulse, with the reference count 4 times the given value.
double measurePhase(std::uint16_t reference);

}  // namespace iokasse
