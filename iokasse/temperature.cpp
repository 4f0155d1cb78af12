/*
 * Turns converter readings into temperatures, bar heights and bar colours by fixed linear formulas
 * and limits.
 */
#include "iokasse/temperature.h"

#include <algorithm>

namespace iokasse {

double sensorTemperature(std::uint16_t reading) { return 80.0 - (reading - 1095.0) / 8.0; }

// Reading 3601 is 138.5 ohms, hence 100 °C.
double pt100Temperature(std::uint16_t reading) { return (reading / 26.0 - 100.0) / 0.385; }

double clampedTo(double value, double low, double high) { return std::clamp(value, low, high); }

int temperatureBarColour(double celsius) { return celsius <= 0 ? 1 : 4; }

int barValue(std::uint16_t reading) { return std::clamp(reading >> 4, 1, 255); }

}  // namespace iokasse
