/*
 * Overwrites the blank value bytes of a frame template with invented readings, keeping the unit
 * and the carriage return in place.
 */
#include "meter/meter_values.h"

#include <cmath>

#include "pc/numtext.h"

namespace meter {
namespace {

constexpr std::size_t signIndex = 2, valueIndex = 3, valueLength = 6;

}  // namespace

// Digits 1, 2, 3, 4, 5 become "-1.2345", seven characters that exactly cover the sign and value
// bytes.
MeterFrame fillRequestValue(MeterFrame frame, const RequestDigits& digits) {
  std::string value = "-";
  value += static_cast<char>('0' + digits[0]);
  value += '.';
  for (std::size_t i = 1; i < digits.size(); ++i) value += static_cast<char>('0' + digits[i]);
  frame.replace(signIndex, value.size(), value);
  return frame;
}

MeterFrame fillContinuousValue(MeterFrame frame, double y) {
  std::string text = pc::formatReal(y, 6, 4);
  // A y of 10 is written "10.0000" and cut to "10.000".
  frame.replace(valueIndex, valueLength, text.substr(0, valueLength));
  return frame;
}

double nextSineValue(SineSource& sine, const MeterFrame& rangeTemplate) {
  double y = 10 * std::sin(sine.phase);
  sine.phase += sineStep;
  // The search also finds the V of "mV", so both volt ranges keep their sign.
  if (rangeTemplate.find('V') == std::string::npos) y = std::fabs(y);
  return y;
}

}  // namespace meter
