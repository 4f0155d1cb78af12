#pragma once
// A bench box whose inputs stand still, for pictures of iokasse's screens that are the same in
// every run.
#include <cstdio>
#include <string>

namespace e2e {

// Channel 0 at 2.6 V (0 °C on the PT100 display), channels 1 to 16 from 1.10 V up in steps of
// 60 mV (79 °C down to -33 °C), a pulse input whose period and pulse are whole numbers of timer
// ticks, port C at 0x81; as LABKIT_IOBOX reads it.
inline std::string steadyBench(const std::string& channel0 = "constant 2.6") {
  std::string text = "channel 0 " + channel0 + "\n";
  for (int c = 1; c <= 16; ++c) {
    char line[48];
    std::snprintf(line, sizeof line, "channel %d constant %.2f\n", c, 1.10 + 0.06 * (c - 1));
    text += line;
  }
  return text + "pulse 6400 0.6\nportc 0x81\n";
}

}  // namespace e2e
