#include "meter/meter_frame.h"

#include <array>
#include <cctype>

namespace meter {
namespace {

constexpr std::array<std::string_view, rangeCount> rangeTemplates = {
    "DC       mA  ", "DC        A  ", "DC       mV  ", "DC        V  ", "AC       mV  ", "AC        V  ",
    "          ohm", "         Mohm", "          kHz", "           pF", "           nF", "           uF",
};
constexpr int dcVoltRange = 4;

// 1-based byte positions of the fields.
constexpr std::size_t signByte = 3, valueFirst = 4, valueLength = 6, unitFirst = 10, unitLength = 4;

// A control character from the line would ring, move the cursor or end a record line where it
// stands, so it is shown and recorded as a question mark.
std::string bytes(std::string_view frame, std::size_t first, std::size_t length) {
  if (first - 1 >= frame.size()) return {};
  std::string field(frame.substr(first - 1, length));
  for (char& c : field)
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = '?';
  return field;
}

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

MeterReading parseMeterFrame(std::string_view frame) {
  MeterReading r;
  r.signText = bytes(frame, signByte, 1);
  r.valueText = bytes(frame, valueFirst, valueLength);
  r.unitText = bytes(frame, unitFirst, unitLength);
  // The meter shows an overload as an O in one of the two places after the first value digit.
  if (frame.size() >= 6 && (frame[4] == 'O' || frame[5] == 'O')) r.valueText = "OFL";
  r.recordText = r.signText + r.valueText;
  r.number = leadingNumber(r.recordText);
  return r;
}

double leadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  double sign = 1;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') sign = -1;
    ++i;
  }
  // Digits gathered as a whole number and scaled once, so that 1.2345 reads as the nearest real.
  double digits = 0;
  double divisor = 1;
  bool afterPoint = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (isDigit(c)) {
      digits = digits * 10 + (c - '0');
      if (afterPoint) divisor *= 10;
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
    } else {
      break;
    }
  }
  if (digits == 0) return 0;
  return sign * digits / divisor;
}

MeterFrame frameTemplate(int range) {
  if (range < 1 || range > rangeCount) range = dcVoltRange;
  return std::string(rangeTemplates[range - 1]) + frameEnd;
}

MeterFrame endOfMemoryFrame() { return std::string("END") + std::string(10, ' ') + frameEnd; }

}  // namespace meter
