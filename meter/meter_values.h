#pragma once
// The two ways the meter simulator makes up the value bytes (3 to 9) of a frame.
#include <array>

#include "meter/meter_frame.h"

namespace meter {

// Request mode: always negative, "-d.dddd", each digit 0 to 8.
using RequestDigits = std::array<int, 5>;
MeterFrame fillRequestValue(MeterFrame frame, const RequestDigits& digits);

// Continuous mode: byte 3 stays blank and bytes 4-9 take the first six characters of y written
// with four decimals (so a minus or a tens digit pushes out the last decimal).
MeterFrame fillContinuousValue(MeterFrame frame, double y);

// The sine of the continuous mode: 10 degrees a frame, amplitude 10.
struct SineSource {
  double phase = 0;  // radians; kept from one run to the next
};
constexpr double sineStep = 0.17453292519940078;
// The next value; ranges without volts show its size only.
double nextSineValue(SineSource& sine, const MeterFrame& rangeTemplate);

}  // namespace meter
