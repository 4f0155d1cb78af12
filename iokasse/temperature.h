#pragma once
// Converter readings as degrees Celsius and as the bar heights of the analog displays.
#include <cstdint>

namespace iokasse {

// The sensor of the 16- and 8-channel displays: 80 °C at reading 1095, one degree less per 8 counts.
double sensorTemperature(std::uint16_t reading);
// A PT100 read as 26 counts per ohm: 100 ohms at 0 °C, 0.385 ohms per degree.
double pt100Temperature(std::uint16_t reading);

double clampedTo(double value, double low, double high);

// Frost is blue; 0 °C itself is not above freezing.
int temperatureBarColour(double celsius);

// The bar display shows the upper 8 bits of a reading, kept off the window's bottom and top edges.
int barValue(std::uint16_t reading);

}  // namespace iokasse
