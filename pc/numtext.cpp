/*
 * Turns numbers into fixed-point text and text into numbers. Formatting goes by way of a string of
 * decimal digits: scaledDigits() rounds there, and formatReal() then sets zeros, point, sign and
 * blanks around the result. Reading walks the text by hand and notes where it stops being a
 * number, so that the error position comes from that walk. A real is converted only after its
 * whole text has passed.
 */
#include "pc/numtext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <locale.h>

namespace pc {
namespace {

constexpr int significantDigits = 15;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string padLeft(std::string text, int width) {
  // The size is compared as an int, so a zero or negative width leaves the text as it is.
  if (width > static_cast<int>(text.size())) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

// The decimal digits of a finite, non-negative value: value = 0.digits × 10^pointAt.
struct DecimalDigits {
  std::string digits;
  int pointAt = 0;
};

DecimalDigits decimalDigits(double magnitude) {
  // Zero counts as one digit before the point: with 2 decimals it grows to "000" and is shown as
  // "0.00".
  if (magnitude == 0) return {"0", 1};
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.*e", significantDigits - 1, magnitude);
  std::string_view text(buffer);
  std::size_t e = text.find('e');
  DecimalDigits d;
  // Digits only: the point between them is the locale's.
  for (char c : text.substr(0, e))
    if (isDigit(c)) d.digits += c;
  // The exponent counts from the first digit, pointAt from just before it, hence the 1: 9.995
  // prints with exponent 0 and gets pointAt 1.
  d.pointAt = std::atoi(buffer + e + 1) + 1;
  return d;
}

// Adds one to a string of decimal digits.
void incrementDigits(std::string& digits) {
  // The carry runs from the last digit to the left: "129" becomes "130", "999" becomes "1000", and
  // an empty string becomes "1".
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(0, 1, '1');
}

// The digits of round(magnitude × 10^decimals), half away from zero on the decimal digits.
std::string scaledDigits(double magnitude, int decimals) {
  DecimalDigits d = decimalDigits(magnitude);
  // keep is how many digits stand before the cut. For 9.995 with 2 decimals it is 1 + 2 = 3: head
  // is "999", the next digit 5 rounds it up to "1000", and the point later makes that "10.00".
  int keep = d.pointAt + decimals;
  int available = static_cast<int>(d.digits.size());
  if (keep >= available) return d.digits + std::string(static_cast<std::size_t>(keep - available), '0');
  // The value is below a tenth of the last shown place, so it cannot round up. At keep 0 it still
  // can: 0.005 with 2 decimals has an empty head, which the 5 turns into "1".
  if (keep < 0) return "0";
  std::string head = d.digits.substr(0, static_cast<std::size_t>(keep));
  if (d.digits[static_cast<std::size_t>(keep)] >= '5') incrementDigits(head);
  return head.empty() ? "0" : head;
}

// The program's locale may have a decimal comma; Val always reads a point.
locale_t cLocale() {
  // Made once, at the first call, and kept for the life of the program.
  static locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  return c;
}

int hexDigitValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int position(std::size_t index) { return static_cast<int>(index) + 1; }

std::size_t skipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return i;
}

std::size_t skipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && isDigit(text[i])) ++i;
  return i;
}

ValResult<std::int32_t> readWholeNumber(std::string_view text, std::int64_t min, std::int64_t max) {
  std::size_t i = skipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  // Nothing follows the blanks, the sign or the '$', so there is no digit to read.
  if (i == text.size()) return {0, position(i)};
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int digit = hexDigitValue(text[i]);
    // This stops at a letter in a decimal number as well as at characters that are no digit at
    // all, such as a trailing blank.
    if (digit < 0 || digit >= base) return {0, position(i)};
    magnitude = magnitude * base + digit;
    std::int64_t value = negative ? -magnitude : magnitude;
    // Testing after each digit names the digit at fault and also keeps magnitude small enough that
    // the next step cannot overflow 64 bits. As an Integer, "$FFFF" passes at 4095 and fails at
    // 65535, position 5.
    if (value < min || value > max) return {0, position(i)};
  }
  return {static_cast<std::int32_t>(negative ? -magnitude : magnitude), 0};
}

}  // namespace

std::string formatReal(double x, int width, int decimals) {
  if (std::isnan(x)) return padLeft("NAN", width);
  if (std::isinf(x)) return padLeft(x < 0 ? "-INF" : "INF", width);
  if (decimals < 0) decimals = 0;
  std::string digits = scaledDigits(std::fabs(x), decimals);
  // One digit must stand before the point: 0.05 with 2 decimals arrives as "5", is filled to "005"
  // and becomes "0.05".
  std::size_t needed = static_cast<std::size_t>(decimals) + 1;
  if (digits.size() < needed) digits.insert(0, needed - digits.size(), '0');
  if (decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
  // A negative zero is not below 0 and so gets no sign.
  if (x < 0) digits.insert(0, 1, '-');
  return padLeft(std::move(digits), width);
}

std::string formatInt(std::int64_t n, int width) { return padLeft(std::to_string(n), width); }

std::int64_t roundHalfAway(double x) { return truncate(std::round(x)); }

std::int64_t truncate(double x) {
  constexpr double limit = 9223372036854775808.0;  // 2^63
  if (std::isnan(x)) return 0;
  // The largest 64-bit integer has no exact double, so the test is against 2^63 itself. -2^63 is
  // exact and may go through the cast; a cast from outside the range would be undefined.
  if (x >= limit) return std::numeric_limits<std::int64_t>::max();
  if (x < -limit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(x);
}

ValResult<double> readReal(std::string_view text) {
  std::size_t start = skipBlanks(text);
  std::size_t i = start;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissa = i;
  i = skipDigits(text, i);
  bool wholeDigits = i > mantissa;
  bool fractionDigits = false;
  if (i < text.size() && text[i] == '.') {
    std::size_t fraction = ++i;
    i = skipDigits(text, i);
    fractionDigits = i > fraction;
  }
  // One side of the point may be empty, so "5." and ".5" both pass, while "." fails at position 2.
  if (!wholeDigits && !fractionDigits) return {0, position(i)};
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent = i;
    i = skipDigits(text, i);
    if (i == exponent) return {0, position(i)};
  }
  if (i < text.size()) return {0, position(i)};

  // The text is known to be a number; only its size can fail. Too small a number reads as 0.
  std::string number(text.substr(start));
  // strtod_l would also take forms such as "inf" or "0x10"; the checks above have already turned
  // them away.
  double value = strtod_l(number.c_str(), nullptr, cLocale());
  if (std::isinf(value)) return {0, position(text.size())};
  return {value, 0};
}

ValResult<std::int32_t> readInteger(std::string_view text) {
  return readWholeNumber(text, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
}

ValResult<std::int32_t> readLongint(std::string_view text) {
  return readWholeNumber(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

}  // namespace pc
