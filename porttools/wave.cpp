#include "porttools/wave.h"

#include <cmath>

namespace porttools {

WaveSample nextSample(Wave& wave) {
  WaveSample s;
  s.value = std::sin(wave.phase) + 1.0;
  wave.phase += 0.1;
  // std::lround takes halves away from zero, as the sample bytes must.
  s.byte = static_cast<std::uint8_t>(std::lround(s.value * 100.0));
  s.level = static_cast<std::uint8_t>(std::lround(s.value * 10.0));
  return s;
}

}  // namespace porttools
