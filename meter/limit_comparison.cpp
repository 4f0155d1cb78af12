/*
 * Sorts a parsed reading into one of four results, from which the label and the beep decision
 * follow.
 */
#include "meter/limit_comparison.h"

namespace meter {

LimitResult compareWithLimits(const MeterReading& reading, std::string_view lowLimitText,
                              std::string_view highLimitText) {
  // Tested first because "OFL" has no digits: its number is 0 and would otherwise be compared like
  // a real value.
  if (reading.valueText == "OFL") return LimitResult::Overload;
  double x = reading.number;
  // Low is tested before High, so with crossed limits 5 and 2 a reading of 3 is Low.
  if (x - leadingNumber(lowLimitText) <= 0) return LimitResult::Low;
  if (x - leadingNumber(highLimitText) >= 0) return LimitResult::High;
  return LimitResult::Pass;
}

std::string_view limitResultText(LimitResult result) {
  switch (result) {
    case LimitResult::Overload: return " -OFL-";
    case LimitResult::Low: return " -LO- ";
    case LimitResult::High: return " -HI- ";
    case LimitResult::Pass: return "-PASS-";
  }
  return {};
}

bool limitResultBeeps(LimitResult result) { return result == LimitResult::Low || result == LimitResult::High; }

}  // namespace meter
