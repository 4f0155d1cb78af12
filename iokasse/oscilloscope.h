#pragma once

namespace iokasse {

// The OSCILLOSCOPE screen (menu key 5): channel 0 as a triggered trace.
void runOscilloscope();

}  // namespace iokasse
