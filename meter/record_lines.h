#pragma once
// What dmmbar writes for a reading: the printer line and the record file lines.
#include <string>
#include <string_view>
#include <vector>

#include "meter/meter_frame.h"

namespace meter {

// The time of day as "hh:mm:ss", rounded to the nearest second (50 hundredths and more count up).
std::string readingTimeText(int hours, int minutes, int seconds, int hundredths);

// Number (three columns), time and "sign value unit"; the printer ends the line.
std::string printerLine(long readingNumber, std::string_view readingTime, const MeterReading& reading);

// Separates the time from the value in a record with time recording on.
constexpr char fieldSeparator = 0x1C;

// The lines for one reading, each a quoted text ended by CR LF: a header line with the caption
// and the unit when the unit differs from the last header written to any file, then the record.
std::vector<std::string> recordFileLines(std::string& lastUnitWritten, std::string_view functionCaption,
                                         const MeterReading& reading, bool timeRecording,
                                         std::string_view readingTime);

}  // namespace meter
