#pragma once
// Comparing a reading with the low and high limit; a limit itself counts as outside.
#include <string_view>

#include "meter/meter_frame.h"

namespace meter {

enum class LimitResult { Overload, Low, High, Pass };

LimitResult compareWithLimits(const MeterReading& reading, std::string_view lowLimitText,
                              std::string_view highLimitText);
// Six characters, shown at the right of the comparison state.
std::string_view limitResultText(LimitResult result);
// A reading outside the limits beeps, whether or not the start-of-reading beep is on.
bool limitResultBeeps(LimitResult result);

}  // namespace meter
