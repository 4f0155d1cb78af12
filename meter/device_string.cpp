/*
 * Turns a device string into a port number, a baud rate divisor and a line control byte. The text
 * after the colon is split at commas, and the first four fields are converted and checked before
 * anything is computed from them. A field that fails its check makes the whole result empty.
 */
#include "meter/device_string.h"

#include <charconv>
#include <string>
#include <vector>

namespace meter {
namespace {

constexpr long uartClock = 115200;  // 1.8432 MHz / 16

// Keeps empty fields: "a,,b" gives three, and an empty text gives one.
std::vector<std::string_view> splitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t comma; (comma = text.find(',', start)) != std::string_view::npos; start = comma + 1)
    fields.push_back(text.substr(start, comma - start));
  fields.push_back(text.substr(start));
  return fields;
}

std::optional<long> wholeNumber(std::string_view text) {
  long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The conversion stops at the first character that is no digit, so the end check is what rejects
  // "12x".
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::uint8_t> parityBits(std::string_view text) {
  if (text == "N" || text == "n") return 0x00;
  if (text == "O" || text == "o") return 0x08;
  if (text == "E" || text == "e") return 0x18;
  return std::nullopt;
}

}  // namespace

std::optional<DeviceSettings> parseDeviceString(std::string_view text) {
  if (text.size() < 5 || (text.substr(0, 3) != "COM" && text.substr(0, 3) != "com") || text[4] != ':')
    return std::nullopt;
  DeviceSettings s;
  s.port = text[3] - '0';
  if (s.port < 1 || s.port > 4) return std::nullopt;
  std::vector<std::string_view> fields = splitFields(text.substr(5));
  if (fields.size() < 4) return std::nullopt;
  std::optional<long> speed = wholeNumber(fields[0]);
  std::optional<std::uint8_t> parity = parityBits(fields[1]);
  std::optional<long> dataBits = wholeNumber(fields[2]);
  std::optional<long> stopBits = wholeNumber(fields[3]);
  // The speed must divide the clock without remainder; the test for zero comes first to keep the
  // division valid.
  if (!speed || *speed <= 0 || uartClock % *speed != 0 || !parity) return std::nullopt;
  if (!dataBits || *dataBits < 5 || *dataBits > 8 || !stopBits || (*stopBits != 1 && *stopBits != 2))
    return std::nullopt;
  s.divisor = static_cast<std::uint16_t>(uartClock / *speed);
  // For 7 data bits, 2 stop bits and no parity this is 2 | 4 | 0 = 0x06.
  s.lineControl = static_cast<std::uint8_t>((*dataBits - 5) | (*stopBits == 2 ? 0x04 : 0x00) | *parity);
  s.raiseRts = true;
  for (std::size_t i = 4; i < fields.size(); ++i)
    if (fields[i] == "RS") s.raiseRts = false;
  return s;
}

}  // namespace meter
