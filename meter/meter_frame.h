#pragma once
// The meter's wire format: a one-byte request from the reading PC, and a 14-byte text reply
// carrying function, sign, value and unit, ended by a carriage return.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace meter {

// Both ends run the line at 1200 baud, 7 data bits, no parity, 2 stop bits.
constexpr std::uint16_t meterDivisor = 96;
constexpr std::uint8_t meterLineControl = 0x06;

constexpr std::uint8_t requestReading = 'D';
constexpr std::uint8_t requestMemory = 'M';
constexpr std::uint8_t requestClear = 'C';

constexpr std::size_t frameLength = 14;
constexpr char frameEnd = '\r';

// Bytes 1-2 function, 3 sign, 4-9 value, 10-13 unit, 14 the carriage return.
using MeterFrame = std::string;

// What the reading PC makes of a frame.
struct MeterReading {
  std::string signText;
  std::string valueText;  // "OFL" for an overload
  std::string unitText;
  std::string recordText;  // signText followed by valueText
  double number = 0;       // numeric value of recordText
};

// The fields cut from their bytes, a control character in them read as "?".
MeterReading parseMeterFrame(std::string_view frame);

// The number in front of text: blanks skipped, then an optional sign, digits and one point;
// reading stops at the first character that cannot go on, and no number at all gives 0.
double leadingNumber(std::string_view text);

constexpr int rangeCount = 12;
// The frame of a range (1 to 12) with the sign and value bytes blank; range 4 (DC V) for any other.
MeterFrame frameTemplate(int range);

// Sent after the stored readings when the memory is dumped.
MeterFrame endOfMemoryFrame();

}  // namespace meter
