#include "meter/read_meter.h"

namespace meter {

MeterResult readMeter(std::string_view portString, std::chrono::milliseconds timeout) {
  MeterResult result;
  result.error = openSerialPort(portString);
  if (result.error != SerialError::None) return result;
  sendSerialByte(requestReading);
  auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string frame;
  while (frame.size() < frameLength && result.error == SerialError::None) {
    std::uint8_t ch = 0;
    result.error = receiveSerialByte(ch, deadline);
    if (result.error == SerialError::None) frame += static_cast<char>(ch);
  }
  closeSerialPort();
  if (result.error == SerialError::None) result.reading = parseMeterFrame(frame);
  return result;
}

}  // namespace meter
