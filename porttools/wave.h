#pragma once
// comwave's sine: one sample a step, as a real value, a byte for the serial port and a coarse
// level for the parallel data lines.
#include <cstdint>

namespace porttools {

struct WaveSample {
  double value = 0;         // sin(x) + 1, 0 to 2
  std::uint8_t byte = 0;    // value * 100 rounded, 0 to 200
  std::uint8_t level = 0;   // value * 10 rounded, 0 to 20
};

struct Wave {
  double phase = 0.0;
};

// The sample at the current phase; the phase then moves on by 0.1.
WaveSample nextSample(Wave& wave);

}  // namespace porttools
