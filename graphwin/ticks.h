#pragma once
// Choosing tick distances for the axes and writing them in the scale labels.
#include <string>

namespace graphwin {

// Samples between x ticks: the first power of ten k with k*120 >= samples.
long long xTickSamples(int samples);
// The y tick distance for a range whose largest magnitude is largest (> 0): a power of ten
// that gives between 4 and about 40 ticks.
double yTickStep(double largest);
// The step with seven decimals ("0.1000000"); a step too small to show gets a "*" ("0.0000000*").
std::string formatTickStep(double step);

}  // namespace graphwin
