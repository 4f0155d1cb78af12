#pragma once
#include <string>

namespace loopsim {

// A real with at most decimals decimals (1 or more) and no trailing zeros: 2, 0.25, 0.333333.
std::string trimReal(double x, int decimals);

}  // namespace loopsim
