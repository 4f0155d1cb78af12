/*
 * Turns a reading into text, for the printer and for the record file, and does no output itself.
 * lastUnitWritten carries the unit from one call to the next, so the caller must keep it between
 * readings.
 */
#include "meter/record_lines.h"

#include <cstdio>

namespace meter {
namespace {

std::string quotedLine(std::string_view text) { return "\"" + std::string(text) + "\"\r\n"; }

}  // namespace

std::string readingTimeText(int hours, int minutes, int seconds, int hundredths) {
  constexpr int secondsPerDay = 24 * 60 * 60;
  int total = (hours * 60 + minutes) * 60 + seconds + (hundredths >= 50 ? 1 : 0);
  // Rounding can carry past midnight: 23:59:59 with 50 hundredths gives 86400, which becomes
  // 00:00:00.
  total %= secondsPerDay;
  char text[24];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", total / 3600, total / 60 % 60, total % 60);
  return text;
}

std::string printerLine(long readingNumber, std::string_view readingTime, const MeterReading& reading) {
  char number[24];
  std::snprintf(number, sizeof number, "%3ld", readingNumber);
  // Up to number 999 the time starts in column 10; a longer number moves the rest right.
  return std::string(number) + std::string(6, ' ') + std::string(readingTime) + "  " + reading.signText + " " +
         reading.valueText + " " + reading.unitText;
}

std::vector<std::string> recordFileLines(std::string& lastUnitWritten, std::string_view functionCaption,
                                         const MeterReading& reading, bool timeRecording,
                                         std::string_view readingTime) {
  std::vector<std::string> lines;
  // Only the unit is compared, so a new caption with the same unit adds no header.
  if (reading.unitText != lastUnitWritten) {
    lines.push_back(quotedLine(std::string(functionCaption) + "-" + reading.unitText));
    lastUnitWritten = reading.unitText;
  }
  std::string record = reading.recordText;
  if (timeRecording) record = std::string(readingTime) + fieldSeparator + record;
  lines.push_back(quotedLine(record));
  return lines;
}

}  // namespace meter
